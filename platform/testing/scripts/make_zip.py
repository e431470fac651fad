"""Makes ZIP archives for tests with Python's zipfile.

make_zip.py ARCHIVE ITEM...
  file:NAME=PATH    the file at PATH, deflated, as NAME
  text:NAME=TEXT    TEXT (UTF-8), deflated, as NAME
  link:NAME=TARGET  a Unix link entry NAME pointing at TARGET
  many:COUNT        COUNT small stored entries e0, e1, ...
  size:NAME=BYTES   afterwards: the declared unpacked size of NAME (central directory and local
                    header) becomes BYTES
"""
import sys
import zipfile


def patch_size(path, name, size):
    data = bytearray(open(path, 'rb').read())
    wanted = name.encode('utf-8')
    pos = 0
    while True:
        pos = data.find(b'PK\x01\x02', pos)
        if pos < 0:
            break
        length = int.from_bytes(data[pos + 28:pos + 30], 'little')
        if data[pos + 46:pos + 46 + length] == wanted:
            data[pos + 24:pos + 28] = size.to_bytes(4, 'little')
            local = int.from_bytes(data[pos + 42:pos + 46], 'little')
            data[local + 22:local + 26] = size.to_bytes(4, 'little')
        pos += 4
    open(path, 'wb').write(data)


def main():
    archive = sys.argv[1]
    sizes = []
    with zipfile.ZipFile(archive, 'w', zipfile.ZIP_DEFLATED) as z:
        for item in sys.argv[2:]:
            kind, _, rest = item.partition(':')
            name, _, value = rest.partition('=')
            if kind == 'file':
                z.write(value, name)
            elif kind == 'text':
                z.writestr(zipfile.ZipInfo(name), value.encode('utf-8'), zipfile.ZIP_DEFLATED)
            elif kind == 'link':
                info = zipfile.ZipInfo(name)
                info.create_system = 3
                info.external_attr = 0o120777 << 16
                z.writestr(info, value)
            elif kind == 'many':
                for i in range(int(name)):
                    z.writestr(zipfile.ZipInfo('e%d' % i), b'x', zipfile.ZIP_STORED)
            elif kind == 'size':
                sizes.append((name, int(value)))
            else:
                sys.exit('unknown item ' + item)
    for name, size in sizes:
        patch_size(archive, name, size)


main()
