// tessavine.scr's command line: the forms Windows passes and the bad ones.
#include "saver/saver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One row of the table: the arguments that follow the program's name, and the action and window
// ParseScreensaverCommand is expected to return for them. Every BAD row expects a window of 0.
struct ArgumentCase {
    const char* name;
    std::vector<const char*> arguments;  // after the program's name
    ScreensaverAction action;
    // For PREVIEW the window to draw into, for SETTINGS the owner window, and 0 when no handle is
    // given.
    std::uint64_t window;
};

// Short names keep each table row on one line.
constexpr ScreensaverAction RUN = SCREENSAVER_RUN;
constexpr ScreensaverAction PREVIEW = SCREENSAVER_PREVIEW;
constexpr ScreensaverAction SETTINGS = SCREENSAVER_SETTINGS;
constexpr ScreensaverAction BAD = SCREENSAVER_BAD;

// Rows the parser must accept: a letter after a slash or dash in either case, and a handle after a
// space or a colon in decimal or 0x hexadecimal, up to 18446744073709551615. Rows it must refuse:
// a zero handle, a signed or empty one, trailing text, a value past 64 bits, and extra arguments.
const ArgumentCase ARGUMENT_CASES[] = {
    {"NoArgumentOpensTheSettings", {}, SETTINGS, 0},
    {"SlashS", {"/s"}, RUN, 0},
    {"CapitalS", {"/S"}, RUN, 0},
    {"DashS", {"-s"}, RUN, 0},
    {"PreviewHandleAfterASpace", {"/p", "1311032"}, PREVIEW, 1311032},
    {"PreviewHandleAfterAColon", {"/p:1311032"}, PREVIEW, 1311032},
    {"DashCapitalPreview", {"-P", "65594"}, PREVIEW, 65594},
    {"PreviewHandleInHexadecimal", {"/p", "0x1A0042"}, PREVIEW, 0x1A0042},
    {"PreviewHandleOf64Bits", {"/p", "18446744073709551615"}, PREVIEW, 18446744073709551615ull},
    {"SettingsAlone", {"/c"}, SETTINGS, 0},
    {"SettingsOwnerAfterAColon", {"/c:4457538"}, SETTINGS, 4457538},
    {"SettingsOwnerAfterASpace", {"-C", "4457538"}, SETTINGS, 4457538},
    {"UnknownLetter", {"/x"}, BAD, 0},
    {"PasswordChangeOfOldWindows", {"/a", "123"}, BAD, 0},
    {"NoSlash", {"s"}, BAD, 0},
    {"SlashAlone", {"/"}, BAD, 0},
    {"DashAlone", {"-"}, BAD, 0},
    {"WordAfterTheSlash", {"/start"}, BAD, 0},
    {"RunTakesNoHandle", {"/s", "5"}, BAD, 0},
    {"RunTakesNoHandleAfterAColon", {"/s:5"}, BAD, 0},
    {"PreviewWithoutHandle", {"/p"}, BAD, 0},
    {"PreviewWithEmptyHandle", {"/p:"}, BAD, 0},
    {"PreviewOfHandleZero", {"/p", "0"}, BAD, 0},
    {"HandleNotANumber", {"/p", "x1"}, BAD, 0},
    {"HandleWithTrailingText", {"/p", "12ab"}, BAD, 0},
    {"NegativeHandle", {"/p", "-5"}, BAD, 0},
    {"HandleWithSign", {"/p", "+5"}, BAD, 0},
    {"HandlePast64Bits", {"/p", "18446744073709551616"}, BAD, 0},
    {"HexadecimalWithoutDigits", {"/p", "0x"}, BAD, 0},
    {"SettingsWithEmptyOwner", {"/c:"}, BAD, 0},
    {"SettingsOwnerNotANumber", {"/c:x"}, BAD, 0},
    {"HandleAfterAColonAndASpace", {"/c:5", "6"}, BAD, 0},
    {"TooManyArguments", {"/c", "1", "2"}, BAD, 0},
    {"SecondLetterAfterTheFirst", {"/sp"}, BAD, 0},
};

class ScreensaverArguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ScreensaverArguments, AsWindowsPassesThem) {
    const ArgumentCase& given = GetParam();
    // Windows passes the program's name first, so it is put in front of each row's arguments.
    std::vector<const char*> argv{"tessavine.scr"};
    argv.insert(argv.end(), given.arguments.begin(), given.arguments.end());
    const ScreensaverCommand command = ParseScreensaverCommand(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(command.action, given.action);
    EXPECT_EQ(command.window, given.window);
}

// Each row's name becomes its test's name, so names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ScreensaverArguments, testing::ValuesIn(ARGUMENT_CASES),
                         [](const testing::TestParamInfo<ArgumentCase>& info) { return info.param.name; });

}  // namespace
