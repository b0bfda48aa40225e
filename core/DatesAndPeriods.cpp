#include "DatesAndPeriods.h"
