#pragma once
// The version both programs print, as the program's own texts write it.

#include <QString>

namespace kelvane {

/// The major version, a point and the minor version in two digits: "1.04" for 1.4.x. The
/// revision is left out, as in every text the programs show.
QString programVersion();

} // namespace kelvane
