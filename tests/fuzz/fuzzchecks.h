#pragma once

// Shared by the fuzz targets: what counts as a finding besides a sanitizer report.

// Any message that Qt would print on standard error ends the run as a crash: the tool
// must never let Qt speak on its behalf.
void abortOnQtMessage();

// Ends the run as a crash, naming the promise that the input broke.
void expect(bool kept, const char *promise);
