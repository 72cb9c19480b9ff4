// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

#include "common/result.h"

namespace velmora {

// A whole entry file in one step each way, for code that makes or reads one without a diary of
// its own (tests, benchmarks, helper programs): the steps of entry_codec.h with the fixed
// tables, exactly as the window saves and loads a day.

// The content of the entry file for an entry text (CR LF line breaks) saved under passNo.
// Fails, naming the character, when the text holds one with no CP932 form.
Result<QByteArray> entryFileContent(QStringView entryText, std::int32_t passNo);

// The entry text (CR LF line breaks) of entry file content opened with passNo; nothing when the
// content was not saved under that password.
std::optional<QString> openEntryFile(QByteArrayView content, std::int32_t passNo);

}  // namespace velmora
