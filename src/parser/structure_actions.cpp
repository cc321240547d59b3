#include "parser/structure_actions.h"
