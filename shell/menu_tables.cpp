#include "shell/menu_tables.h"
