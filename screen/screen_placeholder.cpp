// Replaced by the toolkit sources.
#include "screen/console.h"
