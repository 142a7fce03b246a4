#pragma once

#include <QLatin1StringView>

// The project's own pages, which the about dialog and the tour link to.
namespace QvProjectLinks {
inline constexpr QLatin1StringView Home("https://orvella.example.org/");
inline constexpr QLatin1StringView Issues("https://orvella.example.org/issues");
inline constexpr QLatin1StringView SupportMail("mailto:support@orvella.example.org");
}
