#include "SDLBoilerplate.h"
