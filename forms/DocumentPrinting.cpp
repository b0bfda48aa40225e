#include "DocumentPrinting.h"
