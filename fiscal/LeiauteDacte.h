#pragma once
// O DACTE em A4 retrato, como páginas do motor de relatórios: prévia,
// impressora e PDF saem do mesmo documento.
#include "fiscal/DadosDacte.h"
#include "reports/engine/Documento.h"

namespace dacte {

// Falso e `erro` quando uma figura (código de barras, QR code) não pôde ser feita.
bool montaDacte(const DadosDacte& dados, rel::Documento* doc, QString* erro = nullptr);

// Textos do leiaute, expostos para conferência.
QString chaveEmGrupos(const QString& chave);       // "3526 1212 ... 2012"
QString descricaoSituacaoIcms(const Icms& icms);   // "00 - TRIBUTAÇÃO NORMAL DO ICMS"
// Faixa que cruza o documento: "SEM VALOR FISCAL" em homologação ou sem
// autorização de uso (fora da contingência); vazia quando o documento vale.
QString marcaSemValor(const DadosDacte& dados);
// Aviso de contingência conforme o tipo de emissão; vazio na emissão normal.
QString marcaContingencia(const DadosDacte& dados);

} // namespace dacte
