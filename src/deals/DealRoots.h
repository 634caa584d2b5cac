#pragma once
#include "record/Codec.h"

namespace vorn::deals {

// Every root member may be missing (the data list too: such kinds decode into an optional list).
inline constexpr rec::EnvelopeRules kLooseRoot{.status = rec::Presence::Optional, .lastUpdated = rec::TimeRule::OptionalText};
// A download whose missing list is written back as "data": null.
inline constexpr rec::EnvelopeRules kNullDataDownload{.kindRules = true, .noneDataAsNull = true};
template <class R>
using NullDataRoot = rec::Envelope<std::optional<std::vector<R>>, kNullDataDownload>;

}  // namespace vorn::deals
