# shellcheck shell=bash disable=SC2034  # RF_*_SERVIDOR são lidas por quem carrega
# Servidor MariaDB particular (pasta de dados, socket e pid próprios, só em
# 127.0.0.1), usado por scripts/run (persistente) e scripts/test (descartável).
# Requer comum.sh carregado antes.

# Usuário do sistema que administra o servidor pelo socket (autenticação
# unix_socket, sem senha): quem rodou o script.
RF_ADMIN="$(id -un)"

# Preenchidos por rf_sobe_mariadb*, lidos por quem chama.
RF_PID_SERVIDOR=""
RF_PORTA_SERVIDOR=""

# Trava exclusiva em <arquivo> até o fim do script (ou rf_solta_trava).
RF_FD_TRAVA=""
rf_trava() {
  exec {RF_FD_TRAVA}>"$1"
  flock -w 180 "$RF_FD_TRAVA" || rf_morre "outra execução segura a trava $1"
}
rf_solta_trava() {
  if [[ -n "$RF_FD_TRAVA" ]]; then
    exec {RF_FD_TRAVA}>&-
    RF_FD_TRAVA=""
  fi
}

# Verdadeiro quando algo já escuta em 127.0.0.1:<porta>.
rf_porta_ocupada() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Primeira porta livre a partir de <inicio>.
rf_porta_livre() {
  local p
  for ((p = $1; p < $1 + 200; p++)); do
    if ! rf_porta_ocupada "$p"; then
      echo "$p"
      return 0
    fi
  done
  rf_morre "nenhuma porta livre entre $1 e $(($1 + 199))"
}

# Cliente mariadb como administrador, pelo socket do servidor.
rf_admin() {
  local sock="$1"
  shift
  mariadb --no-defaults --protocol=socket --socket="$sock" --user="$RF_ADMIN" \
    --default-character-set=utf8mb4 "$@"
}

rf_ping() {
  mariadb-admin --no-defaults --protocol=socket --socket="$1" --user="$RF_ADMIN" \
    --connect-timeout=2 ping >/dev/null 2>&1
}

# Cria as tabelas de sistema em <pasta_dados>; saída em <log>.
rf_inicializa_dados() {
  local dados="$1" log="$2"
  local opcoes=(--no-defaults --datadir="$dados" --skip-test-db --skip-name-resolve
    --auth-root-authentication-method=socket --auth-root-socket-user="$RF_ADMIN")
  ((EUID == 0)) && opcoes+=(--user=root)
  mkdir -p "$dados"
  if ! mariadb-install-db "${opcoes[@]}" >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    rf_morre "mariadb-install-db falhou (log completo em $log)"
  fi
}

# Sobe mariadbd em segundo plano e espera aceitar conexões.
# Uso: rf_sobe_mariadb <dados> <socket> <pid> <porta> <log> [opções extras...]
# Com RF_DESACOPLA=1 o servidor sai da sessão do script (sobrevive a ele).
# Define RF_PID_SERVIDOR. Retorna 0 pronto, 2 porta tomada, 1 outra falha.
rf_sobe_mariadb() {
  local dados="$1" sock="$2" pidf="$3" porta="$4" log="$5"
  shift 5
  local cmd=(mariadbd --no-defaults --datadir="$dados" --socket="$sock" --pid-file="$pidf"
    --port="$porta" --bind-address=127.0.0.1 --skip-name-resolve
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci
    "$@")
  ((EUID == 0)) && cmd+=(--user=root)
  ((${#sock} < 100)) || rf_morre "caminho do socket longo demais para o sistema: $sock"

  local inicioLog=0
  [[ -f "$log" ]] && inicioLog=$(stat -c %s "$log")
  # O log vai pelo stderr redirecionado: com --log-error o mariadbd perde as
  # mensagens de quando aborta (ex.: porta tomada).
  # O servidor não pode herdar o descritor da trava (rf_trava), senão a
  # seguraria enquanto vivesse.
  (
    if [[ -n "$RF_FD_TRAVA" ]]; then exec {RF_FD_TRAVA}>&-; fi
    [[ "${RF_DESACOPLA:-0}" == 1 ]] && cmd=(setsid "${cmd[@]}")
    exec "${cmd[@]}"
  ) </dev/null >>"$log" 2>&1 &
  RF_PID_SERVIDOR=$!

  local i
  for ((i = 0; i < 480; i++)); do
    if rf_ping "$sock"; then
      return 0
    fi
    if ! kill -0 "$RF_PID_SERVIDOR" 2>/dev/null; then
      wait "$RF_PID_SERVIDOR" 2>/dev/null || true
      RF_PID_SERVIDOR=""
      if tail -c +"$((inicioLog + 1))" "$log" | grep -qE 'Address already in use|Bind on TCP/IP port'; then
        return 2
      fi
      tail -c +"$((inicioLog + 1))" "$log" | tail -n 30 >&2
      return 1
    fi
    sleep 0.25
  done
  rf_aviso "mariadbd não respondeu em 2 minutos (log em $log); parando-o"
  rf_para_mariadb "$RF_PID_SERVIDOR"
  RF_PID_SERVIDOR=""
  return 1
}

# Sobe tentando portas a partir de <porta>, pulando as que outro processo
# tomar entre a verificação e o bind. Mesmos argumentos de rf_sobe_mariadb.
# Define RF_PORTA_SERVIDOR.
rf_sobe_mariadb_porta_livre() {
  local dados="$1" sock="$2" pidf="$3" porta="$4" log="$5"
  shift 5
  local tentativa rc
  for ((tentativa = 0; tentativa < 10; tentativa++)); do
    porta=$(rf_porta_livre "$porta")
    rc=0
    rf_sobe_mariadb "$dados" "$sock" "$pidf" "$porta" "$log" "$@" || rc=$?
    if ((rc == 0)); then
      RF_PORTA_SERVIDOR=$porta
      return 0
    fi
    ((rc == 2)) || rf_morre "mariadbd não subiu (log em $log)"
    porta=$((porta + 1))
  done
  rf_morre "mariadbd não conseguiu porta livre (log em $log)"
}

# Para o servidor de pid <pid> e espera terminar (SIGKILL após 60 s).
rf_para_mariadb() {
  local pid="$1" i
  kill -TERM "$pid" 2>/dev/null || return 0
  for ((i = 0; i < 240; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.25
  done
  if kill -0 "$pid" 2>/dev/null; then
    rf_aviso "mariadbd ($pid) não parou; forçando"
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}
