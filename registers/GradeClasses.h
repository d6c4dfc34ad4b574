#pragma once
// Grupo "Valores - Fretes": uma linha por classe de caminhão (Simples ...
// Vanderléia) com uma caixa por coluna; a tabulação corre ao longo da linha.
#include "ui/EditoresCampo.h"

#include <QStringList>
#include <functional>

class QGroupBox;
class QWidget;

using CriadorEditor = std::function<EditorCampo*(const CampoTela& campo, QWidget* pai)>;

// Títulos das linhas, na ordem das classes.
const QStringList& titulosClasses();

// `colunas(i)` dá as colunas da classe i, na ordem dos `cabecalhos`.
QGroupBox* montaGradeClasses(QWidget* pai, const QStringList& cabecalhos,
                             const std::function<QStringList(int classe)>& colunas, const CriadorEditor& cria);
