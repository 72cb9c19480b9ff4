// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>

#include "common/diary_state.h"
#include "common/leading_number.h"
#include "storage/day_entries.h"
#include "storage/day_files.h"
#include "storage/entry_codec.h"
#include "support/fake_diary.h"

namespace velmora::testing {

// The day entry procedures on a working directory, driven without a window: the diary state
// with its tables set up, scripted controls and platform, and DATE_TO_FILE run for the day.
struct WindowlessDiary {
    explicit WindowlessDiary(const QString& workingDirectory, QDate day = {2000, 5, 13})
        : files(workingDirectory) {
        setUpTables(state);
        controls.monthView1Value = day;
        entries.DATE_TO_FILE();
    }

    // The password box already holds the password, as after typing it.
    void givePassword(std::int32_t passNo) {
        state.PASS_NO = passNo;
        controls.text2 = digitsOf(passNo);
    }

    DiaryState state;
    FakeControls controls;
    FakePlatform platform;
    DayFiles files;
    DayEntries entries{state, controls, platform, files};
};

namespace detail {
struct TemporaryFolder {
    QTemporaryDir dir;
};
}  // namespace detail

// A windowless diary in a temporary working directory of its own, with its data folder.
struct TemporaryDiary : detail::TemporaryFolder, WindowlessDiary {
    explicit TemporaryDiary(QDate day = {2000, 5, 13}) : WindowlessDiary(dir.path(), day) {
        QDir(dir.path()).mkdir(QStringLiteral("data"));
    }

    // A file in the data folder.
    QString dataPath(const QString& name = QStringLiteral("000513.dia")) const {
        return dir.path() + QStringLiteral("/data/") + name;
    }
};

}  // namespace velmora::testing
