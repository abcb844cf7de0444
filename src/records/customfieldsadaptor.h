#pragma once

// Chief header of the field records and operation messages.
#include "jsonconversions.h"
#include "cfattribute.h"
#include "emailaddress.h"
#include "cdtemplate.h"
#include "cdinstance.h"
#include "cdcfattribute.h"
#include "cfdevicetag.h"
#include "cfunmanageddevice.h"
#include "cfoperation.h"
