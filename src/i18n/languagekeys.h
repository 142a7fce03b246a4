#pragma once

#include <QLatin1StringView>
#include <array>

// The keys of the texts that the program composes at run time; the texts live in the language file.
// Where a text takes arguments, callers fill its "%s" and "%d" placeholders in the order noted here.
namespace QvKeys {
inline constexpr QLatin1StringView S001("S001"); // main window subtitle (%s: today's date)
inline constexpr QLatin1StringView S002("S002"); // caption of the message dialog when the caller gives none
inline constexpr QLatin1StringView S003("S003"); // hint line text when the control under the cursor has no hint
inline constexpr QLatin1StringView S004("S004"); // caption of a new note
inline constexpr QLatin1StringView S005("S005"); // text of a new note
inline constexpr QLatin1StringView S006("S006"); // caption of a new category
inline constexpr QLatin1StringView S007("S007"); // description of a new category
inline constexpr QLatin1StringView S009("S009"); // name shown for "no category"
inline constexpr QLatin1StringView S010("S010"); // deleting several categories: one has notes (%d: notes, %s: caption)
inline constexpr QLatin1StringView S011("S011"); // title of the delete confirmations
inline constexpr QLatin1StringView S012("S012"); // delete one category with notes? (%d: notes, %s: caption)
inline constexpr QLatin1StringView S013("S013"); // the built-in category cannot be deleted (%s: its caption)
inline constexpr QLatin1StringView S014("S014"); // confirm deleting the selected categories
inline constexpr QLatin1StringView S015("S015"); // confirm deleting the selected notes
inline constexpr QLatin1StringView S016("S016"); // deadline line of a note without deadline
inline constexpr QLatin1StringView S017("S017"); // hint of a note's alarm tray icon (%s: note caption)
inline constexpr QLatin1StringView S018("S018"); // confirm merging categories (%d: categories selected)
inline constexpr QLatin1StringView S019("S019"); // report after an export (%d: notes, %d: categories, %s: file name)
inline constexpr QLatin1StringView S020("S020"); // nothing to export
inline constexpr QLatin1StringView S021("S021"); // busy window caption during an import
inline constexpr QLatin1StringView S022("S022"); // busy window caption during an export
inline constexpr QLatin1StringView S023("S023"); // main window status line (%d: notes, %d: selected notes)
inline constexpr QLatin1StringView S024("S024"); // title of the first alarm balloon
inline constexpr QLatin1StringView S025("S025"); // text of the first alarm balloon
inline constexpr QLatin1StringView S029("S029"); // deadline editor word for a time before or at the deadline
inline constexpr QLatin1StringView S030("S030"); // deadline editor word for a time after the deadline
inline constexpr QLatin1StringView S031("S031"); // the category chosen for export has nothing to export
inline constexpr QLatin1StringView S032("S032"); // preferences: the alarm file does not exist
inline constexpr QLatin1StringView S033("S033"); // preferences: the alarm file is not a WAV file
inline constexpr QLatin1StringView S034("S034"); // preferences: the autostart entry cannot be written (%s: the reason)
inline constexpr QLatin1StringView S035(
    "S035"); // preferences: the options file cannot be saved (%s: the error's message)
inline constexpr QLatin1StringView S036(
    "S036"); // preferences: the saved settings cannot be read (%s: the error's message)
inline constexpr QLatin1StringView S040("S040"); // the help page is missing (%s: where it was looked for)
inline constexpr QLatin1StringView S041("S041"); // no program opened the help page (%s: the page)
inline constexpr QLatin1StringView S042("S042"); // busy window caption while notes are deleted
inline constexpr QLatin1StringView S043("S043"); // busy window caption while categories are merged
inline constexpr QLatin1StringView S044(
    "S044"); // at start: an import was cut off and taken back (%s: the library file)
inline constexpr QLatin1StringView S050(
    "S050"); // main window hint line: no tray, so closing and minimising go to the task bar
inline constexpr QLatin1StringView S051("S051"); // label of an alarm notification's stop action
inline constexpr QLatin1StringView S052("S052"); // label of an alarm notification's snooze action
inline constexpr QLatin1StringView R011("R011"); // choice for S010: leave this category's notes without category
inline constexpr QLatin1StringView R012("R012"); // choice for S010: the same for all further categories
inline constexpr QLatin1StringView R013("R013"); // choice for S010: delete this category's notes
inline constexpr QLatin1StringView R014("R014"); // choice for S010: the same for all further categories
inline constexpr QLatin1StringView E001("E001"); // an item cannot be added to a list: its key is taken
inline constexpr QLatin1StringView E002("E002"); // the clock has no theme or no image to draw into
inline constexpr QLatin1StringView E003("E003"); // an import failed (%s: the error's message)
inline constexpr QLatin1StringView E004("E004"); // an export failed (%s: the error's message)

// Every key, in table order.
inline constexpr std::array<QLatin1StringView, 48> All = { S001, S002, S003, S004, S005, S006, S007, S009, S010, S011,
    S012, S013, S014, S015, S016, S017, S018, S019, S020, S021, S022, S023, S024, S025, S029, S030, S031, S032, S033,
    S034, S035, S036, S040, S041, S042, S043, S044, S050, S051, S052, R011, R012, R013, R014, E001, E002, E003, E004 };
}
