// Placeholder until the settings store lands.
#include "core/ini_file.h"
