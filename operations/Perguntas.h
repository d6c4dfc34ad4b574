#pragma once
// Perguntas Sim/Não e caixa de texto das telas de operação, com respondedores
// que os testes instalam no lugar das janelas.
#include <QMessageBox>
#include <QString>
#include <functional>
#include <optional>

// Sim/Não com "Não" como padrão quando `padraoNao`.
bool perguntaSimNao(const QString& titulo, const QString& texto, QMessageBox::Icon icone, bool padraoNao,
                    QWidget* pai = nullptr);
// Caixa de texto; sem valor quando o usuário cancela.
std::optional<QString> pedeTexto(const QString& titulo, const QString& rotulo, const QString& proposto,
                                 QWidget* pai = nullptr);

using RespondedorSimNao = std::function<bool(const QString& texto)>;
using RespondedorTexto = std::function<std::optional<QString>(const QString& rotulo, const QString& proposto)>;
void defineRespondedorSimNao(RespondedorSimNao r);
void defineRespondedorTexto(RespondedorTexto r);
