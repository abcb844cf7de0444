#pragma once

// Chief header of the field records and operation messages.
#include "jsonconversions.h"
#include "cfattribute.h"
