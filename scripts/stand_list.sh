# Sourced by the scripts that start the workstation on simulated controllers.
# stand_list SERIAL_PREFIX ADDRESS...: a stand list file ("Stends.ini") on standard output, one stand per
# address, numbered from 1, each with the default test type, serial SERIAL_PREFIX-n and a 1000 ms time-out.
stand_list() {
  local prefix=$1 i=0 address
  local standard=$'\xD1\xF2\xE0\xED\xE4\xE0\xF0\xF2'   # the default test type, in Windows-1251
  shift
  for address in "$@"; do
    printf '[%d]\r\nSerNum=%s-%d\r\nType=%s\r\nNumber=%d\r\nIp=%s\r\nTimeOut=1000\r\nTestState=0\r\n' \
      "$i" "$prefix" "$((i + 1))" "$standard" "$((i + 1))" "$address"
    i=$((i + 1))
  done
}
