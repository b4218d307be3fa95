#pragma once
// The date field with its picker button, by the name programs include it by.
#include "controls/date_field.h"
