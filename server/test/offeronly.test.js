'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { clientOf, launch, nextEvent, eventsNamed, OFFER_ONLY_MAIN } = require('../test-support/helpers');

// The plainer service the app's interop tests run against, as they run it.
describe('offer-only service', () => {
  let run;
  let client;
  let url;
  before(async () => {
    run = launch(['--host', '127.0.0.1', '--port', '0', '--db', ':memory:'], OFFER_ONLY_MAIN);
    url = await run.url;
    client = clientOf(url);
  });
  after(async () => {
    client.disconnectAll();
    run.child.kill('SIGTERM');
    await run.exited;
  });

  it('announces itself in the one line the app\'s test fixture waits for', () => {
    assert.match(url, /^http:\/\/127\.0\.0\.1:\d+$/);
    assert.equal(run.child.out, `Brisko service listening on ${url}\n`);
  });

  it('names the sender on file_offer only, strips what clients wrote elsewhere, and relays nothing more', async () => {
    const a = await client.register('plaina');
    const b = await client.register('plainb');
    await client.befriend(a, b);
    const sa = await client.connect(a.token);
    const sb = await client.connect(b.token);
    const forged = { fromUserId: 'forged-id', fromUsername: 'forged-name' };
    const cases = [
      ['file_offer', { transferId: 'p-1', offer: { type: 'offer', sdp: 'v=0\r\n' }, fileName: 'p.bin', fileSize: 3, fileType: '' },
        { fromUserId: a.id, fromUsername: a.username }],
      ['file_answer', { transferId: 'p-1', answer: { type: 'answer', sdp: 'v=0\r\n' } }, {}],
      ['ice_candidate', { transferId: 'p-1', candidate: { candidate: 'candidate:1', sdpMid: '0', sdpMLineIndex: 0 } }, {}],
      ['transfer_status', { transferId: 'p-1', status: 'failed', reason: 'cancelled' }, {}],
    ];
    for (const [event, body, sender] of cases) {
      const arrival = nextEvent(sb, event);
      sa.emit(event, { targetUserId: b.id, ...body, ...forged });
      assert.deepEqual(await arrival, { ...body, ...sender }, event);
    }

    // Events from one connection are relayed in order: the answer behind
    // an event of some other client's own proves that one is not on its way.
    const marker = nextEvent(sb, 'file_answer', (p) => p.transferId === 'p-2');
    sa.emit('file_extra', { targetUserId: b.id, transferId: 'p-2', note: 'not relayed' });
    sa.emit('file_answer', { targetUserId: b.id, transferId: 'p-2', answer: { type: 'answer', sdp: 'v=0\r\n' } });
    await marker;
    assert.deepEqual(eventsNamed(sb, 'file_extra'), []);
  });
});
