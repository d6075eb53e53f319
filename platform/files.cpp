// Implementation pending.
#include "platform/files.h"
