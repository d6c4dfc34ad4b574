# shellcheck shell=bash
# Linhas do agendamento diário da cópia (cron e timer systemd) com cada
# argumento protegido: caminhos com espaço, aspas, % ou $ chegam inteiros ao
# programa. Sem dependências; carregado por scripts/run e pelos testes.

# Argumento que dispensa aspas nas duas sintaxes.
rf_argumento_simples() {
  [[ "$1" =~ ^[A-Za-z0-9_./:=@+,-]+$ ]]
}

# Argumento para a linha do crontab, que o cron entrega ao /bin/sh: entre aspas
# simples, e o % (que o cron troca por fim de linha) como \%.
rf_aspas_cron() {
  if rf_argumento_simples "$1"; then
    printf '%s' "$1"
    return
  fi
  local a="'${1//\'/\'\\\'\'}'"
  printf '%s' "${a//\%/\\%}"
}

# Argumento para ExecStart= do systemd: entre aspas duplas, com \ e " escapados,
# % como %% (especificadores) e, fora do nome do programa (onde o systemd não
# troca variáveis), $ como $$. Uso: rf_aspas_systemd ARG [programa]
rf_aspas_systemd() {
  if rf_argumento_simples "$1"; then
    printf '%s' "$1"
    return
  fi
  local a="${1//\\/\\\\}"
  a="${a//\"/\\\"}"
  a="${a//\%/%%}"
  [[ "${2:-}" == programa ]] || a="${a//\$/\$\$}"
  printf '"%s"' "$a"
}

# Uso: rf_linha_cron MINUTO HORA PROGRAMA [ARGUMENTOS...] -> linha do crontab.
rf_linha_cron() {
  local linha="$1 $2 * * *" a
  shift 2
  for a in "$@"; do
    linha+=" $(rf_aspas_cron "$a")"
  done
  printf '%s\n' "$linha"
}

# Uso: rf_exec_systemd PROGRAMA [ARGUMENTOS...] -> valor de ExecStart=.
# Falha (1) quando o caminho do programa tem aspas: o systemd o recusa.
rf_exec_systemd() {
  local linha a
  [[ "$1" != *[\"\']* ]] || return 1
  linha="$(rf_aspas_systemd "$1" programa)"
  shift
  for a in "$@"; do
    linha+=" $(rf_aspas_systemd "$a")"
  done
  printf '%s\n' "$linha"
}
