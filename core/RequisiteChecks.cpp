#include "RequisiteChecks.h"
