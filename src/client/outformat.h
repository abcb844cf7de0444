#pragma once

namespace CFAdaptor {

// How a flow renders a reply: JsonOutput as compact JSON, any other value as text.
enum OutFormat { TextOutput = 0, JsonOutput = 1 };

} // namespace CFAdaptor
