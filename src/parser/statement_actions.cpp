#include "parser/statement_actions.h"
