#pragma once

// Chief header of the field records and operation messages.
#include "cdcfattribute.h"
#include "cdinstance.h"
#include "cdtemplate.h"
#include "cfattribute.h"
#include "cfdevicetag.h"
#include "cfoperation.h"
#include "cfunmanageddevice.h"
#include "emailaddress.h"
#include "jsonconversions.h"
