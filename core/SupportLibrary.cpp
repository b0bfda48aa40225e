#include "SupportLibrary.h"
