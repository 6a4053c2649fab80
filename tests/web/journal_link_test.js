// The page's journal links (web/journal_link.js) under node: links it makes
// are read by the program's side and the other way round, and a damaged or
// oversized link is refused as the program refuses it.
//   node journal_link_test.js JOURNAL_LINK_TOOL
'use strict';
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const path = require('node:path');
const link = require(path.join(__dirname, '..', '..', 'web', 'journal_link.js'));

const tool = process.argv[2];
if (typeof DecompressionStream === 'undefined') {
  console.log('journal_link_test: this node has no DecompressionStream');
  process.exit(77);
}

const journal = 'sports-disk journal 1\nprogram sports-disk\narg golf\narg Zoë%25\nclock 10:00:48.00\nstart 0\n' +
  'events\n' + Array.from({ length: 400 }, (_, i) => `${(i * 37) % 900} k 6e31\n`).join('') + '10 end\n';

(async () => {
  // The page's own round trip, a link inside a whole address, one wrapped.
  const made = await link.toLink(journal);
  assert.match(made, /^#replay=[A-Za-z0-9_-]+$/);
  assert.equal(await link.fromLink(made), journal);
  assert.equal(await link.fromLink('https://example.org/disk/' + made + '&from=chat'), journal);
  const body = made.slice(link.MARK.length);
  assert.equal(await link.fromLink('replay=' + body.slice(0, 20) + '\n ' + body.slice(20)), journal);

  // Each side reads the other's.
  assert.equal(execFileSync(tool, ['from-link', made]).toString(), journal);
  const theirs = execFileSync(tool, ['to-link'], { input: journal }).toString();
  assert.equal(await link.fromLink(theirs), journal);

  // Refused as the program refuses them.
  const refusals = [
    ['#replay=', 'its text is not base64url'],
    ['#replay=a*b', 'its text is not base64url'],
    [made.slice(0, -6), 'cut off or damaged'],
    [await link.toLink('0'.repeat((8 << 20) + 1)), 'longer than 8 MB'],
  ];
  for (const [given, why] of refusals) {
    await assert.rejects(link.fromLink(given), (e) => e.message.includes(why), given.slice(0, 40));
    const program = spawnSync(tool, ['from-link', given]);
    assert.equal(program.status, 1);
    assert.ok(program.stderr.toString().includes(why), program.stderr.toString());
  }
  console.log('journal_link_test: the page and the program agree on every link');
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
