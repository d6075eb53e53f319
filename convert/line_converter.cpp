// Implementation pending.
#include "convert/line_converter.h"
