#include "RecentDocuments.h"
