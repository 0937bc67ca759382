// The language of Qt's own texts (the buttons of message boxes, the file and folder choosers):
// Qt's translations for the user's locale, Japanese where no locale is set.
#pragma once

#include <QLocale>

class QCoreApplication;
class QTranslator;

namespace plovik::qt {

/// The locale Qt's own texts speak: `system`, or Japanese where `system` is the plain "C" locale
/// (no language set), as the dialogs themselves are Japanese.
QLocale uiLocale(const QLocale& system);

/// Makes `uiLocale(QLocale::system())` the default locale and installs Qt's translations for it
/// into `application`, which owns them; where the translations are not installed, Qt's texts stay
/// English. Returns the translations installed, or null.
QTranslator* installQtTranslations(QCoreApplication& application);

}  // namespace plovik::qt
