#pragma once

#include <QLatin1StringView>

// The project's own pages and addresses, which the about dialog and the tour link to. The
// example.org names are stand-ins until the project has pages of its own.
namespace QvProjectLinks {
inline constexpr QLatin1StringView Home("https://orvella.example.org/");
inline constexpr QLatin1StringView Issues("https://orvella.example.org/issues");
inline constexpr QLatin1StringView SupportMail("support@orvella.example.org");
inline constexpr QLatin1StringView SalesMail("sales@orvella.example.org");
inline constexpr QLatin1StringView OtherMail("hello@orvella.example.org");
}
