// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/tool_args.h"

#include "tool/tool_texts.h"

namespace velmora::tool {

// Reads the words once, left to right, and stops at the first mistake. The result then has its
// error set and args holds only what came before that word, so a caller looks at error first.
// Options outside valueOptions land in flags even when no command knows them.
ParseResult parseToolArgs(const QStringList& words, const QSet<QString>& valueOptions) {
    ParseResult result;
    ToolArgs& args = result.args;
    auto addPositional = [&](const QString& w) {
        if (args.command.isEmpty())
            args.command = w;
        else
            args.positionals << w;
    };
    bool onlyPositionals = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        // A lone "-" is a plain word, and so is a second "--", because this test runs before the
        // one for "--".
        if (onlyPositionals || !w.startsWith(u'-') || w == u"-") {
            addPositional(w);
            continue;
        }
        if (w == u"--") {
            onlyPositionals = true;
            continue;
        }
        if (w == u"-h" || w == u"--help") {
            args.help = true;
            continue;
        }
        // Only the first "=" splits: "--to=a=b" gives "--to" and "a=b", and "--to=" gives an empty
        // value.
        const qsizetype eq = w.indexOf(u'=');
        const QString name = eq < 0 ? w : w.left(eq);
        if (!valueOptions.contains(name)) {
            if (eq >= 0) {
                result.error = texts::kOptionTakesNoValue.arg(name);
                return result;
            }
            args.flags.insert(name);
        } else if (args.values.contains(name)) {
            // Which of two password files (or targets) was meant cannot be guessed, and taking
            // the last one silently could write every day under the wrong password.
            result.error = texts::kOptionGivenTwice.arg(name);
            return result;
        } else if (eq >= 0) {
            args.values.insert(name, w.mid(eq + 1));
        } else if (i + 1 < words.size()) {
            // The next word is taken even if it starts with "-"; the increment keeps the loop from
            // reading it again.
            args.values.insert(name, words[++i]);
        } else {
            result.error = texts::kOptionNeedsValue.arg(name);
            return result;
        }
    }
    return result;
}

}  // namespace velmora::tool
