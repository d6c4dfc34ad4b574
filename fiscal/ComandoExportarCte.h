#pragma once
// rodafrete cte exportar --de DD/MM/AAAA --ate DD/MM/AAAA PASTA [--usuario NOME] [--ini ARQUIVO]
// Os XML autorizados e os eventos do período, um arquivo por documento, e o
// resumo em CSV (veja fiscal/ExportacaoCte.h). Login e direito da tela
// "Conhecimentos Eletrônicos"; senha em RODAFRETE_SENHA ou perguntada no terminal.
#include <QDate>
#include <QStringList>

class QTextStream;

namespace fiscal {

enum SaidaExportacao {
    ExportouTudo = 0,
    ExportacaoIncompleta = 1, // banco, arquivo não gravado ou CT-e autorizado sem o XML guardado
    ExportacaoUso = 2,        // argumentos ou datas inválidas
    ExportacaoAcesso = 3,     // configuração, conexão, usuário, senha ou direito
    ExportacaoConflito = 4    // a pasta já tem arquivos de mesmo nome com outro conteúdo (nada gravado)
};

// Data dd/mm/aaaa estrita (dia e mês com um ou dois algarismos, ano com quatro)
// e existente; nula quando não serve.
QDate dataEstrita(const QString& texto);

// Argumentos depois de "cte exportar", sobre a conexão já aberta.
int executaExportacao(const QStringList& argumentos, QTextStream& saida, QTextStream& erros);

// Ponto de entrada: lê o .ini (ou --ini), conecta e executa.
int comandoExportarCte(const QStringList& argumentos);

} // namespace fiscal
