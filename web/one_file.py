#!/usr/bin/env python3
"""The page as one file that plays from a file (a double click on it): the
program's script and its wasm (as base64) inside the page itself.

    one_file.py INDEX_HTML PROGRAM_JS PROGRAM_WASM OUT_HTML
"""
import base64
import sys


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: one_file.py INDEX_HTML PROGRAM_JS PROGRAM_WASM OUT_HTML")
    index_path, js_path, wasm_path, out_path = sys.argv[1:]
    with open(index_path, encoding="utf-8") as f:
        page = f.read()
    with open(js_path, encoding="utf-8") as f:
        js = f.read()
    with open(wasm_path, "rb") as f:
        wasm = base64.b64encode(f.read()).decode("ascii")
    # The script inside a script element: no end tag of one may appear in it.
    js = js.replace("</script", "<\\/script")
    body_script = page.find("<script>")
    end = page.rfind("</body>")
    if body_script < 0 or end < 0:
        sys.exit("one_file.py: %s has no script or no end of its body" % index_path)
    wasm_element = '<script id="sports-disk-wasm" type="application/octet-stream">%s</script>\n' % wasm
    page = (page[:body_script] + wasm_element + page[body_script:end] + "<script>\n" + js + "\n</script>\n" +
            page[end:])
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
