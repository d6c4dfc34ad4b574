#pragma once
class QApplication;
// Português do Brasil em toda a aplicação: locale (datas dd/mm/aaaa, vírgula
// decimal) e as traduções do próprio Qt para diálogos e visualização.
void aplicaLocalizacaoBrasileira(QApplication& app);

// Registra as figuras embutidas (logotipo, ícones) da biblioteca estática.
void inicializaRecursos();
