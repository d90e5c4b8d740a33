# Reads .DBF files with dbfread and prints them as one JSON object, every value in a text form
# the tests rebuild from the values they wrote:
#   Null -> null; text -> itself; N/F -> the number with the field's decimals; I -> the integer;
#   L -> "T"/"F"; D -> "YYYY-MM-DD", or "BAD:" and the raw bytes when they are no date;
#   T -> "YYYY-MM-DDTHH:MM:SS"; bytes -> "hex:" and their hex digits.
# Usage: dump_dbf.py [--no-memo] FILE...   (--no-memo: the memo file is not looked for)
import datetime
import decimal
import json
import sys

from dbfread import DBF, FieldParser


class Parser(FieldParser):
    def parseD(self, field, data):
        try:
            return super().parseD(field, data)
        except ValueError:
            return 'BAD:' + data.decode('latin-1')


def text(field, value):
    if value is None:
        return None
    if isinstance(value, bool):
        return 'T' if value else 'F'
    if isinstance(value, (bytes, bytearray)):
        return 'hex:' + bytes(value).hex()
    if isinstance(value, datetime.datetime):
        return value.isoformat()
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, float):
        if field.type in 'NF':
            return '{:.{}f}'.format(value, field.decimal_count)
        return repr(value)
    if isinstance(value, (int, decimal.Decimal)):
        return str(value)
    return value


def main():
    args = sys.argv[1:]
    no_memo = '--no-memo' in args
    files = [a for a in args if a != '--no-memo']
    result = {}
    for name in files:
        table = DBF(name, parserclass=Parser, recfactory=lambda items: [v for _, v in items],
                    ignore_missing_memofile=no_memo, char_decode_errors='strict')
        result[name] = {
            'version': table.header.dbversion,
            'encoding': table.encoding,
            'fields': [{'name': f.name, 'type': f.type, 'length': f.length, 'decimals': f.decimal_count}
                       for f in table.fields],
            'rows': [[text(f, v) for f, v in zip(table.fields, row)] for row in table],
        }
    json.dump(result, sys.stdout, ensure_ascii=False)


main()
