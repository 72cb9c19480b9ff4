#pragma once

#include <QString>
#include <QStringView>

namespace velmora {

// Entries are stored and counted with CR LF line breaks; Qt's text boxes hold "\n" (and the
// separators U+2028 and U+2029). These two conversions are applied where text leaves and enters
// the entry box, so everything stored sees CR LF only.

// Box form to CR LF: every "\n", U+2028 and U+2029 becomes CR LF; a CR LF already present stays
// one line break, and a lone CR becomes CR LF.
QString toCrLf(QStringView boxText);

// CR LF form to the box's "\n" form: CR LF and a lone CR become "\n".
QString fromCrLf(QStringView crlfText);

}  // namespace velmora
