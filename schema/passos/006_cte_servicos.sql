-- CT-e junto à SEFAZ: situação do envio, contingência e cteProc em `cte`;
-- eventos (cancelamento, carta de correção) em `cte_eventos`; endereços dos
-- serviços de cada autorizadora e ambiente em `cte_servicos` e a autorizadora
-- e a contingência de cada UF em `cte_autorizadores` (dados: o escritório os
-- atualiza sem versão nova do programa).
-- Repetível: MODIFY/ADD COLUMN IF NOT EXISTS, CREATE TABLE IF NOT EXISTS e INSERT IGNORE.

-- SITUACAO ganha ENVIANDO (marcada e confirmada antes do envio).
ALTER TABLE cte
  MODIFY COLUMN XML_ASSINADO MEDIUMTEXT,
  MODIFY COLUMN XML_RETORNO MEDIUMTEXT,
  ADD COLUMN IF NOT EXISTS TIPO_EMISSAO VARCHAR(1),
  ADD COLUMN IF NOT EXISTS CONTINGENCIA_MOTIVO VARCHAR(256),
  ADD COLUMN IF NOT EXISTS CONTINGENCIA_DATA DATETIME,
  ADD COLUMN IF NOT EXISTS XML_PROC MEDIUMTEXT,
  ADD COLUMN IF NOT EXISTS CODIGO_STATUS INT,
  ADD COLUMN IF NOT EXISTS ENVIO_INICIO DATETIME,
  ADD COLUMN IF NOT EXISTS ENVIO_MAQUINA VARCHAR(60);

UPDATE cte SET TIPO_EMISSAO = '1' WHERE TIPO_EMISSAO IS NULL;

-- Uma linha por tentativa de evento; SITUACAO: ENVIANDO, REGISTRADO,
-- REJEITADO, DESCONHECIDO.
CREATE TABLE IF NOT EXISTS cte_eventos (
  ID_CTE_EVENTO INT NOT NULL,
  ID_CTE INT NOT NULL,
  CHAVE VARCHAR(44) NOT NULL,
  TIPO_EVENTO VARCHAR(6) NOT NULL,
  SEQUENCIA INT NOT NULL,
  DATA_EVENTO DATETIME,
  SITUACAO VARCHAR(12) NOT NULL,
  CODIGO_STATUS INT,
  MOTIVO VARCHAR(255),
  PROTOCOLO VARCHAR(20),
  TEXTO TEXT,
  XML_EVENTO MEDIUMTEXT,
  XML_RETORNO MEDIUMTEXT,
  XML_PROC MEDIUMTEXT,
  PRIMARY KEY (ID_CTE_EVENTO),
  KEY cte_eventos_cte (ID_CTE),
  KEY cte_eventos_chave (CHAVE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- AUTORIZADOR: MG, MS, MT, PR, SP, SVRS, SVC-RS, SVC-SP.
CREATE TABLE IF NOT EXISTS cte_servicos (
  ID_CTE_SERVICO INT NOT NULL,
  AUTORIZADOR VARCHAR(6) NOT NULL,
  AMBIENTE VARCHAR(1) NOT NULL,
  SERVICO VARCHAR(30) NOT NULL,
  URL VARCHAR(255) NOT NULL,
  PRIMARY KEY (ID_CTE_SERVICO),
  UNIQUE KEY cte_servicos_endereco (AUTORIZADOR, AMBIENTE, SERVICO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS cte_autorizadores (
  ID_CTE_AUTORIZADOR INT NOT NULL,
  UF VARCHAR(2) NOT NULL,
  AUTORIZADOR VARCHAR(6) NOT NULL,
  CONTINGENCIA VARCHAR(6) NOT NULL,
  PRIMARY KEY (ID_CTE_AUTORIZADOR),
  UNIQUE KEY cte_autorizadores_uf (UF)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT IGNORE INTO cte_autorizadores (ID_CTE_AUTORIZADOR, UF, AUTORIZADOR, CONTINGENCIA) VALUES
  (1, 'AC', 'SVRS', 'SVC-SP'), (2, 'AL', 'SVRS', 'SVC-SP'), (3, 'AM', 'SVRS', 'SVC-SP'), (4, 'AP', 'SVRS', 'SVC-RS'),
  (5, 'BA', 'SVRS', 'SVC-SP'), (6, 'CE', 'SVRS', 'SVC-SP'), (7, 'DF', 'SVRS', 'SVC-SP'), (8, 'ES', 'SVRS', 'SVC-SP'),
  (9, 'GO', 'SVRS', 'SVC-SP'), (10, 'MA', 'SVRS', 'SVC-SP'), (11, 'MG', 'MG', 'SVC-SP'), (12, 'MS', 'MS', 'SVC-RS'),
  (13, 'MT', 'MT', 'SVC-RS'), (14, 'PA', 'SVRS', 'SVC-SP'), (15, 'PB', 'SVRS', 'SVC-SP'), (16, 'PE', 'SVRS', 'SVC-RS'),
  (17, 'PI', 'SVRS', 'SVC-SP'), (18, 'PR', 'PR', 'SVC-SP'), (19, 'RJ', 'SVRS', 'SVC-SP'), (20, 'RN', 'SVRS', 'SVC-SP'),
  (21, 'RO', 'SVRS', 'SVC-SP'), (22, 'RR', 'SVRS', 'SVC-RS'), (23, 'RS', 'SVRS', 'SVC-SP'), (24, 'SC', 'SVRS', 'SVC-SP'),
  (25, 'SE', 'SVRS', 'SVC-SP'), (26, 'SP', 'SP', 'SVC-RS'), (27, 'TO', 'SVRS', 'SVC-SP');

-- Endereços publicados (AMBIENTE 1 produção, 2 homologação).
INSERT IGNORE INTO cte_servicos (ID_CTE_SERVICO, AUTORIZADOR, AMBIENTE, SERVICO, URL) VALUES
  (1, 'SVRS', '1', 'CTeRecepcaoSincV4', 'https://cte.svrs.rs.gov.br/ws/CTeRecepcaoSincV4/CTeRecepcaoSincV4.asmx'),
  (2, 'SVRS', '1', 'CTeStatusServicoV4', 'https://cte.svrs.rs.gov.br/ws/CTeStatusServicoV4/CTeStatusServicoV4.asmx'),
  (3, 'SVRS', '1', 'CTeConsultaV4', 'https://cte.svrs.rs.gov.br/ws/CTeConsultaV4/CTeConsultaV4.asmx'),
  (4, 'SVRS', '1', 'CTeRecepcaoEventoV4', 'https://cte.svrs.rs.gov.br/ws/CTeRecepcaoEventoV4/CTeRecepcaoEventoV4.asmx'),
  (5, 'SVRS', '2', 'CTeRecepcaoSincV4', 'https://cte-homologacao.svrs.rs.gov.br/ws/CTeRecepcaoSincV4/CTeRecepcaoSincV4.asmx'),
  (6, 'SVRS', '2', 'CTeStatusServicoV4', 'https://cte-homologacao.svrs.rs.gov.br/ws/CTeStatusServicoV4/CTeStatusServicoV4.asmx'),
  (7, 'SVRS', '2', 'CTeConsultaV4', 'https://cte-homologacao.svrs.rs.gov.br/ws/CTeConsultaV4/CTeConsultaV4.asmx'),
  (8, 'SVRS', '2', 'CTeRecepcaoEventoV4', 'https://cte-homologacao.svrs.rs.gov.br/ws/CTeRecepcaoEventoV4/CTeRecepcaoEventoV4.asmx'),
  (9, 'SVC-RS', '1', 'CTeRecepcaoSincV4', 'https://cte.svrs.rs.gov.br/ws/CTeRecepcaoSincV4/CTeRecepcaoSincV4.asmx'),
  (10, 'SVC-RS', '1', 'CTeStatusServicoV4', 'https://cte.svrs.rs.gov.br/ws/CTeStatusServicoV4/CTeStatusServicoV4.asmx'),
  (11, 'SVC-RS', '1', 'CTeConsultaV4', 'https://cte.svrs.rs.gov.br/ws/CTeConsultaV4/CTeConsultaV4.asmx'),
  (12, 'SVC-RS', '1', 'CTeRecepcaoEventoV4', 'https://cte.svrs.rs.gov.br/ws/CTeRecepcaoEventoV4/CTeRecepcaoEventoV4.asmx'),
  (13, 'SVC-RS', '2', 'CTeRecepcaoSincV4', 'https://cte-homologacao.svrs.rs.gov.br/ws/CTeRecepcaoSincV4/CTeRecepcaoSincV4.asmx'),
  (14, 'SVC-RS', '2', 'CTeStatusServicoV4', 'https://cte-homologacao.svrs.rs.gov.br/ws/CTeStatusServicoV4/CTeStatusServicoV4.asmx'),
  (15, 'SVC-RS', '2', 'CTeConsultaV4', 'https://cte-homologacao.svrs.rs.gov.br/ws/CTeConsultaV4/CTeConsultaV4.asmx'),
  (16, 'SVC-RS', '2', 'CTeRecepcaoEventoV4', 'https://cte-homologacao.svrs.rs.gov.br/ws/CTeRecepcaoEventoV4/CTeRecepcaoEventoV4.asmx'),
  (17, 'SP', '1', 'CTeRecepcaoSincV4', 'https://nfe.fazenda.sp.gov.br/CTeWS/WS/CTeRecepcaoSincV4.asmx'),
  (18, 'SP', '1', 'CTeStatusServicoV4', 'https://nfe.fazenda.sp.gov.br/CTeWS/WS/CTeStatusServicoV4.asmx'),
  (19, 'SP', '1', 'CTeConsultaV4', 'https://nfe.fazenda.sp.gov.br/CTeWS/WS/CTeConsultaV4.asmx'),
  (20, 'SP', '1', 'CTeRecepcaoEventoV4', 'https://nfe.fazenda.sp.gov.br/CTeWS/WS/CTeRecepcaoEventoV4.asmx'),
  (21, 'SP', '2', 'CTeRecepcaoSincV4', 'https://homologacao.nfe.fazenda.sp.gov.br/CTeWS/WS/CTeRecepcaoSincV4.asmx'),
  (22, 'SP', '2', 'CTeStatusServicoV4', 'https://homologacao.nfe.fazenda.sp.gov.br/CTeWS/WS/CTeStatusServicoV4.asmx'),
  (23, 'SP', '2', 'CTeConsultaV4', 'https://homologacao.nfe.fazenda.sp.gov.br/CTeWS/WS/CTeConsultaV4.asmx'),
  (24, 'SP', '2', 'CTeRecepcaoEventoV4', 'https://homologacao.nfe.fazenda.sp.gov.br/CTeWS/WS/CTeRecepcaoEventoV4.asmx'),
  (25, 'SVC-SP', '1', 'CTeRecepcaoSincV4', 'https://nfe.fazenda.sp.gov.br/CTeWS/WS/svc/CTeRecepcaoSincV4.asmx'),
  (26, 'SVC-SP', '1', 'CTeStatusServicoV4', 'https://nfe.fazenda.sp.gov.br/CTeWS/WS/svc/CTeStatusServicoV4.asmx'),
  (27, 'SVC-SP', '1', 'CTeConsultaV4', 'https://nfe.fazenda.sp.gov.br/CTeWS/WS/svc/CTeConsultaV4.asmx'),
  (28, 'SVC-SP', '1', 'CTeRecepcaoEventoV4', 'https://nfe.fazenda.sp.gov.br/CTeWS/WS/svc/CTeRecepcaoEventoV4.asmx'),
  (29, 'SVC-SP', '2', 'CTeRecepcaoSincV4', 'https://homologacao.nfe.fazenda.sp.gov.br/CTeWS/WS/svc/CTeRecepcaoSincV4.asmx'),
  (30, 'SVC-SP', '2', 'CTeStatusServicoV4', 'https://homologacao.nfe.fazenda.sp.gov.br/CTeWS/WS/svc/CTeStatusServicoV4.asmx'),
  (31, 'SVC-SP', '2', 'CTeConsultaV4', 'https://homologacao.nfe.fazenda.sp.gov.br/CTeWS/WS/svc/CTeConsultaV4.asmx'),
  (32, 'SVC-SP', '2', 'CTeRecepcaoEventoV4', 'https://homologacao.nfe.fazenda.sp.gov.br/CTeWS/WS/svc/CTeRecepcaoEventoV4.asmx'),
  (33, 'MG', '1', 'CTeRecepcaoSincV4', 'https://cte.fazenda.mg.gov.br/cte/services/CTeRecepcaoSincV4'),
  (34, 'MG', '1', 'CTeStatusServicoV4', 'https://cte.fazenda.mg.gov.br/cte/services/CTeStatusServicoV4'),
  (35, 'MG', '1', 'CTeConsultaV4', 'https://cte.fazenda.mg.gov.br/cte/services/CTeConsultaV4'),
  (36, 'MG', '1', 'CTeRecepcaoEventoV4', 'https://cte.fazenda.mg.gov.br/cte/services/CTeRecepcaoEventoV4'),
  (37, 'MG', '2', 'CTeRecepcaoSincV4', 'https://hcte.fazenda.mg.gov.br/cte/services/CTeRecepcaoSincV4'),
  (38, 'MG', '2', 'CTeStatusServicoV4', 'https://hcte.fazenda.mg.gov.br/cte/services/CTeStatusServicoV4'),
  (39, 'MG', '2', 'CTeConsultaV4', 'https://hcte.fazenda.mg.gov.br/cte/services/CTeConsultaV4'),
  (40, 'MG', '2', 'CTeRecepcaoEventoV4', 'https://hcte.fazenda.mg.gov.br/cte/services/CTeRecepcaoEventoV4'),
  (41, 'MS', '1', 'CTeRecepcaoSincV4', 'https://producao.cte.ms.gov.br/ws/CTeRecepcaoSincV4'),
  (42, 'MS', '1', 'CTeStatusServicoV4', 'https://producao.cte.ms.gov.br/ws/CTeStatusServicoV4'),
  (43, 'MS', '1', 'CTeConsultaV4', 'https://producao.cte.ms.gov.br/ws/CTeConsultaV4'),
  (44, 'MS', '1', 'CTeRecepcaoEventoV4', 'https://producao.cte.ms.gov.br/ws/CTeRecepcaoEventoV4'),
  (45, 'MS', '2', 'CTeRecepcaoSincV4', 'https://homologacao.cte.ms.gov.br/ws/CTeRecepcaoSincV4'),
  (46, 'MS', '2', 'CTeStatusServicoV4', 'https://homologacao.cte.ms.gov.br/ws/CTeStatusServicoV4'),
  (47, 'MS', '2', 'CTeConsultaV4', 'https://homologacao.cte.ms.gov.br/ws/CTeConsultaV4'),
  (48, 'MS', '2', 'CTeRecepcaoEventoV4', 'https://homologacao.cte.ms.gov.br/ws/CTeRecepcaoEventoV4'),
  (49, 'MT', '1', 'CTeRecepcaoSincV4', 'https://cte.sefaz.mt.gov.br/ctews2/services/CTeRecepcaoSincV4'),
  (50, 'MT', '1', 'CTeStatusServicoV4', 'https://cte.sefaz.mt.gov.br/ctews2/services/CTeStatusServicoV4'),
  (51, 'MT', '1', 'CTeConsultaV4', 'https://cte.sefaz.mt.gov.br/ctews2/services/CTeConsultaV4'),
  (52, 'MT', '1', 'CTeRecepcaoEventoV4', 'https://cte.sefaz.mt.gov.br/ctews2/services/CTeRecepcaoEventoV4'),
  (53, 'MT', '2', 'CTeRecepcaoSincV4', 'https://homologacao.sefaz.mt.gov.br/ctews2/services/CTeRecepcaoSincV4'),
  (54, 'MT', '2', 'CTeStatusServicoV4', 'https://homologacao.sefaz.mt.gov.br/ctews2/services/CTeStatusServicoV4'),
  (55, 'MT', '2', 'CTeConsultaV4', 'https://homologacao.sefaz.mt.gov.br/ctews2/services/CTeConsultaV4'),
  (56, 'MT', '2', 'CTeRecepcaoEventoV4', 'https://homologacao.sefaz.mt.gov.br/ctews2/services/CTeRecepcaoEventoV4'),
  (57, 'PR', '1', 'CTeRecepcaoSincV4', 'https://cte.fazenda.pr.gov.br/cte4/CTeRecepcaoSincV4'),
  (58, 'PR', '1', 'CTeStatusServicoV4', 'https://cte.fazenda.pr.gov.br/cte4/CTeStatusServicoV4'),
  (59, 'PR', '1', 'CTeConsultaV4', 'https://cte.fazenda.pr.gov.br/cte4/CTeConsultaV4'),
  (60, 'PR', '1', 'CTeRecepcaoEventoV4', 'https://cte.fazenda.pr.gov.br/cte4/CTeRecepcaoEventoV4'),
  (61, 'PR', '2', 'CTeRecepcaoSincV4', 'https://homologacao.cte.fazenda.pr.gov.br/cte4/CTeRecepcaoSincV4'),
  (62, 'PR', '2', 'CTeStatusServicoV4', 'https://homologacao.cte.fazenda.pr.gov.br/cte4/CTeStatusServicoV4'),
  (63, 'PR', '2', 'CTeConsultaV4', 'https://homologacao.cte.fazenda.pr.gov.br/cte4/CTeConsultaV4'),
  (64, 'PR', '2', 'CTeRecepcaoEventoV4', 'https://homologacao.cte.fazenda.pr.gov.br/cte4/CTeRecepcaoEventoV4');
