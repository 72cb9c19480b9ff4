// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include <QtGlobal>

namespace velmora::testing {

// Runs the rest of a scope with the rights of an ordinary user ("nobody") when the tests run as
// root, for whom permissions do not count; root's rights come back at the end of the scope. When
// the tests already run as an ordinary user, nothing changes.
class OrdinaryUser final {
public:
    static constexpr uid_t kUid = 65534;
    static constexpr gid_t kGid = 65534;

    OrdinaryUser() {
        if (::geteuid() != 0) return;
        switched_ = ::setegid(kGid) == 0 && ::seteuid(kUid) == 0;
    }
    ~OrdinaryUser() {
        if (!switched_) return;
        [[maybe_unused]] const int user = ::seteuid(0);
        [[maybe_unused]] const int group = ::setegid(0);
    }
    Q_DISABLE_COPY_MOVE(OrdinaryUser)

    bool ok() const { return switched_ || ::geteuid() != 0; }

private:
    bool switched_ = false;
};

}  // namespace velmora::testing
