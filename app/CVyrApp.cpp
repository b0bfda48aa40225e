#include "CVyrApp.h"
