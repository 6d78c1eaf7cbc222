// The texts of local's resources, as its portable code gets them.
#pragma once

#include <functional>
#include <string>

#include "local/res/ids.h"

namespace qarv::local {

// Gives the text of a string resource.
using TextSource = std::function<std::string(int id)>;

// The numbers of the texts that the core shows; they are those of the string table.
namespace text {
inline constexpr int kNewSite = 3;
inline constexpr int kFirstMonth = 26;  // "Jan"; the other months follow.
inline constexpr int kConfigFileFilter = 51;
inline constexpr int kSelectConfigFile = 53;
inline constexpr int kSelectLoggers = 102;
inline constexpr int kHideLoggers = 103;
inline constexpr int kReadAllData = 104;
inline constexpr int kRead = 105;
inline constexpr int kDeleteAllData = 106;
inline constexpr int kDelete = 107;
inline constexpr int kLoggerTab = 108;
inline constexpr int kWorkaboutTab = 109;
inline constexpr int kZkjTab = 111;
inline constexpr int kIdColumn = 116;
inline constexpr int kSiteNameColumn = 117;
inline constexpr int kStatusColumn = 118;
inline constexpr int kNoLoggers = 120;
inline constexpr int kClose = 123;
inline constexpr int kCompletedOk = 124;
inline constexpr int kDownloading = 125;
inline constexpr int kPreparingForDownload = 126;
inline constexpr int kInterrogating = 127;
inline constexpr int kReadingSettings = 128;
inline constexpr int kDeletingData = 129;
inline constexpr int kDeletingSettings = 130;
inline constexpr int kNewSiteLabel = 131;
inline constexpr int kShowDetails = 132;
inline constexpr int kHideDetails = 133;
inline constexpr int kErrorReadingSettings = 138;
inline constexpr int kErrorSavingSettings = 139;
inline constexpr int kSettingsReadOk = 140;
inline constexpr int kErrorCreatingFile = 141;
inline constexpr int kStrategiesDiffer = 142;
inline constexpr int kRatesDiffer = 143;
inline constexpr int kRangesDiffer = 144;
inline constexpr int kOffsetsDiffer = 145;
inline constexpr int kNoNewData = 146;
inline constexpr int kCannotReadData = 147;
inline constexpr int kDataReadOk = 148;
inline constexpr int kCompletedWithErrors = 149;
inline constexpr int kReadingData = 150;
inline constexpr int kReadingSettingsOf = 151;
inline constexpr int kAppendingData = 152;
inline constexpr int kTo = 153;
inline constexpr int kAppendingGap = 154;
inline constexpr int kGapTooLong = 155;
inline constexpr int kErrorDeleting = 160;
inline constexpr int kDeletedOk = 161;
inline constexpr int kDeletingSettingsOf = 164;
inline constexpr int kDeletingDataOf = 165;
inline constexpr int kDetailsColumn = 166;
inline constexpr int kCompletedWithGaps = 167;
inline constexpr int kCompletedWithErrorsAndGaps = 168;
inline constexpr int kSortOnlyWhenComplete = 170;
inline constexpr int kInitialising = 171;
inline constexpr int kConnecting = 172;
inline constexpr int kCommunicationError = 173;
inline constexpr int kInterrogatingTitle = 174;
inline constexpr int kReadTitle = 175;
inline constexpr int kDeleteTitle = 176;
inline constexpr int kDeleteAllWarning = 181;
inline constexpr int kDeleteSelectedWarning = 182;
inline constexpr int kSendConfigTitle = 185;
inline constexpr int kCopyingConfig = 187;
inline constexpr int kFileNameColumn = 188;
inline constexpr int kPackColumn = 189;
inline constexpr int kCannotOpenZkj = 190;
inline constexpr int kErrorTranslatingZkj = 193;
inline constexpr int kSavingDataTo = 194;
inline constexpr int kDeletingZkjOf = 195;
inline constexpr int kChannelsColumn = 196;
inline constexpr int kRestartingTransfer = 197;
inline constexpr int kDatFileFilter = 198;
}  // namespace text

}  // namespace qarv::local
