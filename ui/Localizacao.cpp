/*
 * Sets Brazilian Portuguese as the default locale and installs each of Qt's own pt_BR catalogs
 * that loads from Qt's translations folder. Embedded resources are registered once per process.
 */
#include "ui/Localizacao.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void inicializaRecursos()
{
    // The static initializer runs Q_INIT_RESOURCE only on the first call.
    static const bool feito = [] {
        Q_INIT_RESOURCE(recursos);
        return true;
    }();
    Q_UNUSED(feito);
}

void aplicaLocalizacaoBrasileira(QApplication& app)
{
    inicializaRecursos();
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(br);
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* nome : {"qtbase_pt_BR", "qt_pt_BR"}) {
        auto* t = new QTranslator(&app);
        // A catalog that fails to load is deleted rather than left parented to app.
        if (t->load(QLatin1String(nome), pasta))
            QApplication::installTranslator(t);
        else
            delete t;
    }
}
