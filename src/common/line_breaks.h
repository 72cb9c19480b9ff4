// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace velmora {

// Entries are stored and counted with CR LF line breaks; Qt's text boxes hold "\n" and the
// paragraph separator U+2029 as line breaks. An LF that no CR precedes is an ordinary character
// of its line in an entry; the box shows it as the line separator U+2028, which has no
// Shift-JIS form and so is never typed as itself. These two conversions are applied where text
// leaves and enters the entry box, so everything stored sees CR LF only, and an entry shown and
// taken back is what it was.

// Box form to CR LF: every "\n" and U+2029 becomes CR LF, and U+2028 a lone LF; a CR LF already
// present stays one line break, and a lone CR becomes CR LF.
QString toCrLf(QStringView boxText);

// CR LF form to the box's form: CR LF and a lone CR become "\n", a lone LF U+2028.
QString fromCrLf(QStringView crlfText);

// Whether a CR LF text put in the box comes out of it again as it went in. It does unless it
// holds a lone CR (which comes back as CR LF), a line or paragraph separator of its own, or one
// of the two marks that Qt's text document takes for a paragraph break (U+FDD0, U+FDD1).
bool comesBackAsGiven(QStringView crlfText);

}  // namespace velmora
