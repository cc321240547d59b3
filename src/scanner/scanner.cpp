#include "scanner/scanner.h"
