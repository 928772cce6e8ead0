/*
 * Registers substitutes with Qt's font lookup, so a form naming one of these families gets the
 * Liberation family instead.
 */
#include "toolkit/Fonts.h"

#include <QFont>

namespace kv350::toolkit {

void installFontSubstitutes() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

}  // namespace kv350::toolkit
