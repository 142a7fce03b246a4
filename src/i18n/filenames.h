#pragma once

#include <QLatin1StringView>

// Fixed names of the program's files, relative to the data folder or the program folder.
namespace QvFileNames {
inline constexpr QLatin1StringView Options("Options.qvod");
inline constexpr QLatin1StringView Notes("Notes.qvnl");
inline constexpr QLatin1StringView Categories("Categories.qvcl");
inline constexpr QLatin1StringView ClockTheme("DefClock.qvcp");
inline constexpr QLatin1StringView FormStatus("FormStat.qvfs");
// Present only while an import is being written: what to take back when it was cut off.
inline constexpr QLatin1StringView ImportJournal("Import.qvij");
inline constexpr QLatin1StringView LanguageFolder("Language/");
inline constexpr QLatin1StringView DefaultLanguageFile("Default.qvlp");
inline constexpr QLatin1StringView AlarmSound("alarm.wav");
}
