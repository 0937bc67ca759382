// Qt's own translations.
#include "qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace plovik::qt {

QLocale uiLocale(const QLocale& system) {
  if (system.language() == QLocale::C) return QLocale(QLocale::Japanese, QLocale::Japan);
  return system;
}

QTranslator* installQtTranslations(QCoreApplication& application) {
  const QLocale locale = uiLocale(QLocale::system());
  QLocale::setDefault(locale);
  auto* translator = new QTranslator(&application);
  // "qtbase" holds the texts of the widgets; English needs none.
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return nullptr;
  }
  QCoreApplication::installTranslator(translator);
  return translator;
}

}  // namespace plovik::qt
