#include "AmountInWords.h"
