#pragma once
class QApplication;
// Português do Brasil em toda a aplicação: locale (datas dd/mm/aaaa, vírgula
// decimal) e as traduções do próprio Qt para diálogos e visualização.
void aplicaLocalizacaoBrasileira(QApplication& app);
