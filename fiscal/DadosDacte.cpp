/*
 * Parses a CT-e XML, either a bare CTe or one wrapped in cteProc, into the flat DadosDacte used to
 * print the DACTE. leArvore builds a small tree of local names, text and Id attributes. The
 * readers walk that tree with null-safe path lookups, so absent groups leave fields empty instead
 * of failing. leDacte requires only infCte/ide and a 44-character key. juntaProtocolo can later
 * add a protocol found anywhere in a separate return document, accepted only when it names the
 * same key.
 */
#include "fiscal/DadosDacte.h"

#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace dacte {

namespace {

// Árvore mínima do XML: nome local, texto e filhos, na ordem do documento.
struct No {
    QString nome;
    QString texto;
    QString id; // atributo Id (infCte traz a chave nele)
    std::vector<std::unique_ptr<No>> filhos;

    // Returns the first direct child with that local name, or null.
    const No* filho(QStringView n) const
    {
        for (const auto& f : filhos)
            if (f->nome == n)
                return f.get();
        return nullptr;
    }
    // Caminho "a/b/c" a partir deste nó; nulo quando falta algum passo.
    const No* em(QStringView caminho) const
    {
        // Once a step is missing, the result is null, so valor on "vPrest/vRec" yields empty text
        // rather than failing.
        const No* no = this;
        for (QStringView passo : caminho.split(u'/')) {
            if (!no)
                return nullptr;
            no = no->filho(passo);
        }
        return no;
    }
    QString valor(QStringView caminho) const
    {
        const No* no = em(caminho);
        // Text is trimmed because whitespace between child elements is collected too.
        return no ? no->texto.trimmed() : QString();
    }
    std::vector<const No*> todos(QStringView n) const
    {
        std::vector<const No*> r;
        for (const auto& f : filhos)
            if (f->nome == n)
                r.push_back(f.get());
        return r;
    }
};

std::unique_ptr<No> leArvore(const QByteArray& xml, QString* erro)
{
    QXmlStreamReader leitor(xml);
    std::unique_ptr<No> raiz;
    // pilha holds raw pointers to nodes owned by raiz or by their parents, so each open element's
    // node stays valid while its children are read.
    std::vector<No*> pilha;
    while (!leitor.atEnd()) {
        switch (leitor.readNext()) {
        case QXmlStreamReader::StartElement: {
            auto no = std::make_unique<No>();
            // name() is the local name, so namespace prefixes don't affect lookups.
            no->nome = leitor.name().toString();
            no->id = leitor.attributes().value(QLatin1String("Id")).toString();
            No* bruto = no.get();
            if (pilha.empty())
                raiz = std::move(no);
            else
                pilha.back()->filhos.push_back(std::move(no));
            pilha.push_back(bruto);
            break;
        }
        case QXmlStreamReader::EndElement:
            pilha.pop_back();
            break;
        // Consecutive text pieces are appended to the innermost open element.
        case QXmlStreamReader::Characters:
            if (!pilha.empty())
                pilha.back()->texto += leitor.text();
            break;
        default:
            break;
        }
    }
    // A document with no element at all is treated like a parse error, and the message gives the
    // reader's line.
    if (leitor.hasError() || !raiz) {
        *erro = QStringLiteral("O arquivo não é um XML legível (linha %1: %2).")
                    .arg(leitor.lineNumber())
                    .arg(leitor.errorString());
        return nullptr;
    }
    return raiz;
}

Endereco endereco(const No* no)
{
    Endereco e;
    if (!no)
        return e;
    e.logradouro = no->valor(u"xLgr");
    e.numero = no->valor(u"nro");
    e.complemento = no->valor(u"xCpl");
    e.bairro = no->valor(u"xBairro");
    e.municipio = no->valor(u"xMun");
    e.uf = no->valor(u"UF");
    e.cep = no->valor(u"CEP");
    e.pais = no->valor(u"xPais");
    return e;
}

Participante participante(const No* no, QStringView tagEndereco)
{
    Participante p;
    if (!no)
        return p;
    p.nome = no->valor(u"xNome");
    p.fantasia = no->valor(u"xFant");
    p.cnpj = no->valor(u"CNPJ");
    p.cpf = no->valor(u"CPF");
    p.ie = no->valor(u"IE");
    p.fone = no->valor(u"fone");
    const No* end = no->filho(tagEndereco);
    p.endereco = endereco(end);
    // Parties whose phone sits inside the address group get it from there when the party-level
    // fone is absent.
    if (p.fone.isEmpty() && end) // o emitente traz o telefone dentro do endereço
        p.fone = end->valor(u"fone");
    return p;
}

void leIde(const No& ide, DadosDacte* d)
{
    d->modelo = ide.valor(u"mod");
    d->serie = ide.valor(u"serie");
    d->numero = ide.valor(u"nCT");
    d->dataHoraEmissao = ide.valor(u"dhEmi");
    d->cfop = ide.valor(u"CFOP");
    d->naturezaOperacao = ide.valor(u"natOp");
    d->modal = ide.valor(u"modal");
    d->tipoServico = ide.valor(u"tpServ");
    d->tipoCte = ide.valor(u"tpCTe");
    d->tipoEmissao = ide.valor(u"tpEmis");
    d->ambiente = ide.valor(u"tpAmb");
    d->globalizado = ide.valor(u"indGlobalizado");
    d->municipioInicio = ide.valor(u"xMunIni");
    d->ufInicio = ide.valor(u"UFIni");
    d->municipioFim = ide.valor(u"xMunFim");
    d->ufFim = ide.valor(u"UFFim");
    d->dataHoraContingencia = ide.valor(u"dhCont");
    d->justificativaContingencia = ide.valor(u"xJust");
    // toma3 wins when both groups are present; only toma4 fills outroTomador, from its enderToma
    // address.
    if (const No* t = ide.filho(u"toma3")) {
        d->papelTomador = t->valor(u"toma");
    } else if (const No* t4 = ide.filho(u"toma4")) {
        d->papelTomador = t4->valor(u"toma");
        d->outroTomador = participante(t4, u"enderToma");
    }
}

void leImposto(const No* imp, DadosDacte* d)
{
    if (!imp)
        return;
    d->valorTributos = imp->valor(u"vTotTrib");
    const No* icms = imp->filho(u"ICMS");
    if (!icms || icms->filhos.empty())
        return;
    // The first child of ICMS is taken as the group, whatever its name, and that name is kept.
    // Common tags are read first. ICMSOutraUF and ICMS60 then overwrite the fields from their own
    // tags; for example, ICMSOutraUF's empty vBC is replaced by vBCOutraUF.
    const No& g = *icms->filhos.front();
    d->icms.grupo = g.nome;
    d->icms.cst = g.valor(u"CST");
    d->icms.baseCalculo = g.valor(u"vBC");
    d->icms.aliquota = g.valor(u"pICMS");
    d->icms.valor = g.valor(u"vICMS");
    d->icms.reducaoBase = g.valor(u"pRedBC");
    d->icms.valorSt = g.valor(u"vICMSSTRet");
    if (g.nome == QLatin1String("ICMSOutraUF")) {
        d->icms.baseCalculo = g.valor(u"vBCOutraUF");
        d->icms.aliquota = g.valor(u"pICMSOutraUF");
        d->icms.valor = g.valor(u"vICMSOutraUF");
        d->icms.reducaoBase = g.valor(u"pRedBCOutraUF");
    } else if (g.nome == QLatin1String("ICMS60")) {
        d->icms.baseCalculo = g.valor(u"vBCSTRet");
        d->icms.aliquota = g.valor(u"pICMSSTRet");
    }
}

void leDocumentos(const No* infDoc, DadosDacte* d)
{
    if (!infDoc)
        return;
    for (const auto& f : infDoc->filhos) {
        DocumentoOriginario doc;
        if (f->nome == QLatin1String("infNFe") || f->nome == QLatin1String("infDCe")) {
            doc.tipo = f->nome == QLatin1String("infNFe") ? QStringLiteral("NF-E") : QStringLiteral("DC-E");
            doc.identificacao = f->valor(u"chave");
            // Series and number are cut from the key: 3 characters from offset 22 and 9 from
            // offset 25.
            doc.serieNumero = doc.identificacao.mid(22, 3) + QLatin1Char('/') + doc.identificacao.mid(25, 9);
        } else if (f->nome == QLatin1String("infNF")) {
            doc.tipo = QStringLiteral("NF");
            // Paper notes use the sender's CNPJ, or its CPF when there is no CNPJ, so the sender
            // must be read before leNormal.
            doc.identificacao = d->remetente.cnpj.isEmpty() ? d->remetente.cpf : d->remetente.cnpj;
            doc.serieNumero = f->valor(u"serie") + QLatin1Char('/') + f->valor(u"nDoc");
        } else if (f->nome == QLatin1String("infOutros")) {
            doc.tipo = QStringLiteral("OUTROS");
            const QString desc = f->valor(u"descOutros");
            doc.identificacao = desc.isEmpty() ? QStringLiteral("TIPO ") + f->valor(u"tpDoc") : desc;
            doc.serieNumero = f->valor(u"nDoc");
        } else {
            // Unknown document tags are skipped.
            continue;
        }
        d->documentos << doc;
    }
}

void leNormal(const No* norm, DadosDacte* d)
{
    if (!norm)
        return;
    if (const No* carga = norm->filho(u"infCarga")) {
        d->valorCarga = carga->valor(u"vCarga");
        d->produtoPredominante = carga->valor(u"proPred");
        d->outrasCaracteristicas = carga->valor(u"xOutCat");
        for (const No* q : carga->todos(u"infQ"))
            d->quantidades << Quantidade{q->valor(u"cUnid"), q->valor(u"tpMed"), q->valor(u"qCarga")};
    }
    leDocumentos(norm->filho(u"infDoc"), d);
    d->rntrc = norm->valor(u"infModal/rodo/RNTRC");
}

void leObservacoes(const No* complemento, DadosDacte* d)
{
    if (!complemento)
        return;
    d->observacoes = complemento->valor(u"xObs");
    for (const No* o : complemento->todos(u"ObsCont"))
        d->observacoesContribuinte << o->valor(u"xTexto");
    for (const No* o : complemento->todos(u"ObsFisco"))
        d->observacoesFisco << o->valor(u"xTexto");
}

// Primeiro nó com este nome, em qualquer profundidade.
const No* procura(const No& no, QStringView nome)
{
    // Searches depth-first, parent before children, so the first match in document order is
    // returned.
    if (no.nome == nome)
        return &no;
    for (const auto& f : no.filhos)
        if (const No* achado = procura(*f, nome))
            return achado;
    return nullptr;
}

void leProtocolo(const No* prot, DadosDacte* d)
{
    const No* inf = prot ? prot->filho(u"infProt") : nullptr;
    if (!inf)
        return;
    // The closing key check needs d->chave already set. On a mismatch only situacao is cleared;
    // the number, date and motive stay.
    d->protocolo = inf->valor(u"nProt");
    d->dataHoraProtocolo = inf->valor(u"dhRecbto");
    d->situacao = inf->valor(u"cStat");
    d->motivo = inf->valor(u"xMotivo");
    // o protocolo de outro documento não autoriza este
    if (inf->valor(u"chCTe") != d->chave)
        d->situacao.clear();
}

} // namespace

// Codes "0" to "3" select the named party; anything else, including empty, falls back to
// outroTomador.
const Participante& DadosDacte::tomador() const
{
    if (papelTomador == QLatin1String("0"))
        return remetente;
    if (papelTomador == QLatin1String("1"))
        return expedidor;
    if (papelTomador == QLatin1String("2"))
        return recebedor;
    if (papelTomador == QLatin1String("3"))
        return destinatario;
    return outroTomador;
}

bool leDacte(const QByteArray& xml, DadosDacte* d, QString* erro)
{
    QString semErro;
    // erro may be null, in which case messages go to a local string.
    if (!erro)
        erro = &semErro;
    const std::unique_ptr<No> raiz = leArvore(xml, erro);
    if (!raiz)
        return false;
    // Only a cteProc root is unwrapped; any other non-CTe root leads to the infCte/ide error.
    const No* cte = raiz->nome == QLatin1String("cteProc") ? raiz->filho(u"CTe") : raiz.get();
    const No* inf = cte && cte->nome == QLatin1String("CTe") ? cte->filho(u"infCte") : nullptr;
    const No* ide = inf ? inf->filho(u"ide") : nullptr;
    if (!ide) {
        *erro = QStringLiteral("O arquivo não contém um CT-e (falta o grupo infCte/ide).");
        return false;
    }
    *d = DadosDacte{};
    // *d is cleared only after the structure check, so on that error the caller's data is
    // untouched. A missing key leaves it cleared.
    if (inf->id.startsWith(QLatin1String("CTe")))
        d->chave = inf->id.mid(3);
    if (d->chave.size() != 44) {
        *erro = QStringLiteral("O CT-e não traz a chave de acesso (atributo Id de infCte).");
        return false;
    }
    leIde(*ide, d);
    d->emitente = participante(inf->filho(u"emit"), u"enderEmit");
    d->remetente = participante(inf->filho(u"rem"), u"enderReme");
    d->expedidor = participante(inf->filho(u"exped"), u"enderExped");
    d->recebedor = participante(inf->filho(u"receb"), u"enderReceb");
    d->destinatario = participante(inf->filho(u"dest"), u"enderDest");
    d->valorTotal = inf->valor(u"vPrest/vTPrest");
    d->valorReceber = inf->valor(u"vPrest/vRec");
    if (const No* vPrest = inf->filho(u"vPrest"))
        for (const No* c : vPrest->todos(u"Comp"))
            d->componentes << Componente{c->valor(u"xNome"), c->valor(u"vComp")};
    leImposto(inf->filho(u"imp"), d);
    leNormal(inf->filho(u"infCTeNorm"), d);
    leObservacoes(inf->filho(u"compl"), d);
    // The QR code sits in infCTeSupl, a sibling of infCte, so it is read from the CTe node.
    d->qrCode = cte->valor(u"infCTeSupl/qrCodCTe");
    // Only a cteProc carries protCTe; a bare CTe leaves the protocol fields empty for
    // juntaProtocolo to fill.
    if (raiz->nome == QLatin1String("cteProc"))
        leProtocolo(raiz->filho(u"protCTe"), d);
    return true;
}

bool juntaProtocolo(const QByteArray& retorno, DadosDacte* d)
{
    QString erro;
    // An empty or blank retorno is not parsed, and parse errors are discarded as a false result.
    const std::unique_ptr<No> raiz = retorno.trimmed().isEmpty() ? nullptr : leArvore(retorno, &erro);
    const No* prot = raiz ? procura(*raiz, u"protCTe") : nullptr;
    if (!prot)
        return false;
    leProtocolo(prot, d);
    // True when the protocol gave a number, or a status that survived the key check.
    return !d->protocolo.isEmpty() || !d->situacao.isEmpty();
}

} // namespace dacte
