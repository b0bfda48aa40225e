#include "DesktopRegistration.h"
