'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startService, nextEvent, flush, eventsNamed } = require('../test-support/helpers');

describe('realtime connection', () => {
  let t;
  before(async () => { t = await startService(); });
  after(() => t.stop());

  // Two friends, each with a connection, plus a helper friend per side used to
  // prove that nothing more is on its way (see flush).
  async function pair(prefix) {
    const a = await t.register(`${prefix}a`);
    const b = await t.register(`${prefix}b`);
    const buddy = await t.register(`${prefix}z`);
    await t.befriend(a, b);
    await t.befriend(a, buddy);
    await t.befriend(b, buddy);
    return { a, b, buddy, sa: await t.connect(a.token), sb: await t.connect(b.token) };
  }

  it('refuses a handshake without a valid token', async () => {
    const user = await t.register('gate');
    await t.api('POST', '/auth/logout', { token: user.token });
    for (const token of [undefined, '', 'forged-token', 42, user.token]) {
      await assert.rejects(t.connect(token), (err) => err.message === 'Unauthorized', String(token));
    }
  });

  it('relays file_offer to every connection of the target with the sender named', async () => {
    const { a, b } = await pair('offer');
    const sa = await t.connect(a.token);
    const sb1 = await t.connect(b.token);
    const sb2 = await t.connect(b.token);
    const offer = { type: 'offer', sdp: 'v=0\r\n' };
    const arrivals = [nextEvent(sb1, 'file_offer'), nextEvent(sb2, 'file_offer')];
    sa.emit('file_offer', {
      targetUserId: b.id, transferId: 't-1', offer, fileName: 'a.bin', fileSize: 10, fileType: '',
      fromUserId: 'spoofed', fromUsername: 'spoofed',
    });
    for (const payload of await Promise.all(arrivals)) {
      assert.deepEqual(payload, {
        transferId: 't-1', offer, fileName: 'a.bin', fileSize: 10, fileType: '', fromUserId: a.id, fromUsername: a.username,
      });
    }
    await flush(sa, b.id);
    assert.equal(eventsNamed(sa, 'file_offer').length, 0, 'the sender does not get its own offer back');
  });

  it('relays the other transfer events with the true sender stamped over whatever the client wrote', async () => {
    const { a, b, sa, sb } = await pair('relay');
    const cases = [
      ['file_answer', { transferId: 't-2', answer: { type: 'answer', sdp: 'v=0' } }],
      ['ice_candidate', { transferId: 't-2', candidate: { candidate: 'candidate:1', sdpMid: '0', sdpMLineIndex: 0, usernameFragment: 'u' } }],
      ['transfer_status', { transferId: 't-2', status: 'declined' }],
      // Optional words clients add travel as they stand: why a transfer failed, the file's digest.
      ['transfer_status', { transferId: 't-2', status: 'failed', reason: 'cancelled' }],
      ['transfer_status', { transferId: 't-2', status: 'completed', sha256: 'ab'.repeat(32) }],
    ];
    const forgeries = [{}, { fromUserId: a.id, fromUsername: a.username }, { fromUserId: 'someone-else' }];
    for (const [event, body] of cases) {
      for (const forged of forgeries) {
        const arrival = nextEvent(sa, event);
        sb.emit(event, { targetUserId: a.id, ...body, ...forged });
        assert.deepEqual(await arrival, { ...body, fromUserId: b.id, fromUsername: b.username }, `${event} ${JSON.stringify(forged)}`);
      }
    }
  });

  it('drops transfer events between users who are not friends', async () => {
    const { a, b, buddy, sa, sb } = await pair('drop');
    const outsider = await t.register('dropout');
    await t.befriend(outsider, buddy);
    const so = await t.connect(outsider.token);
    for (const event of ['file_offer', 'file_answer', 'ice_candidate', 'transfer_status']) {
      so.emit(event, { targetUserId: b.id, transferId: 'x', status: 'failed' });
      sa.emit(event, { targetUserId: outsider.id, transferId: 'x', status: 'failed' });
    }
    await flush(so, buddy.id);
    await flush(sa, b.id);
    await flush(sb, a.id);
    for (const socket of [sb, so]) {
      assert.deepEqual(socket.received.filter((r) => r.event !== 'message_sent' && r.event !== 'new_message'), []);
    }
  });

  it('ignores malformed payloads and keeps serving', async () => {
    const { a, b, sa, sb } = await pair('junk');
    const junk = [undefined, null, 'text', 7, [], ['x'], {}, { targetUserId: 5 }, { targetUserId: { id: b.id } }];
    for (const event of ['file_offer', 'file_answer', 'ice_candidate', 'transfer_status', 'send_message', 'typing']) {
      for (const payload of junk) sa.emit(event, payload);
    }
    sa.emit('send_message', { friendId: b.id, content: { text: 'object' } });
    sa.emit('typing', { friendId: ['array'] });
    sa.emit('transfer_status', { targetUserId: b.id, transferId: { $ne: null }, status: 'completed' });
    await flush(sa, b.id);
    await flush(sb, a.id);
    const received = sb.received.filter((r) => r.event !== 'message_sent' && r.event !== 'new_message');
    // The well-formed transfer_status above is still relayed as it stands.
    assert.deepEqual(received.map((r) => r.event), ['transfer_status']);
    assert.ok(sa.connected && sb.connected);
  });

  it('answers send_message with message_sent to the sender and new_message to the friend', async () => {
    const { a, b, sa, sb } = await pair('chat');
    const sb2 = await t.connect(b.token);
    const sent = nextEvent(sa, 'message_sent');
    const arrivals = [nextEvent(sb, 'new_message'), nextEvent(sb2, 'new_message')];
    sa.emit('send_message', { friendId: b.id, content: '  hi there  ' });
    const mine = await sent;
    assert.equal(mine.content, 'hi there');
    assert.equal(mine.senderId, a.id);
    assert.equal(mine.sender.username, a.username);
    for (const theirs of await Promise.all(arrivals)) assert.deepEqual(theirs, mine);
    const stored = (await t.api('GET', `/chat/${a.id}`, { token: b.token })).body.messages;
    assert.deepEqual(stored, [mine]);
  });

  it('stores nothing for invalid chat messages or strangers', async () => {
    const { a, b, buddy, sa, sb } = await pair('mute');
    const outsider = await t.register('muted');
    await t.befriend(outsider, buddy);
    const so = await t.connect(outsider.token);
    for (const content of ['', '   ', 'x'.repeat(5001)]) sa.emit('send_message', { friendId: b.id, content });
    so.emit('send_message', { friendId: b.id, content: 'let me in' });
    await flush(so, buddy.id);
    await flush(sa, b.id);
    await flush(sb, a.id);
    assert.deepEqual(eventsNamed(sb, 'new_message').map((m) => m.senderId), [a.id]);
    assert.equal(eventsNamed(so, 'message_sent').length, 1);
    const stored = (await t.api('GET', `/chat/${a.id}`, { token: b.token })).body.messages;
    assert.equal(stored.length, 2, 'the two flush markers only');
  });

  it('delivers messages sent over HTTP to the friend\'s connections', async () => {
    const { a, b, sb } = await pair('fallback');
    const arrival = nextEvent(sb, 'new_message');
    const res = await t.api('POST', `/chat/${b.id}`, { token: a.token, body: { content: 'via http' } });
    assert.deepEqual(await arrival, res.body.message);
  });

  it('turns typing into user_typing for the friend', async () => {
    const { a, b, buddy, sa, sb } = await pair('type');
    const arrival = nextEvent(sb, 'user_typing');
    sa.emit('typing', { friendId: b.id });
    assert.deepEqual(await arrival, { username: a.username });

    const outsider = await t.register('typist');
    await t.befriend(outsider, buddy);
    const so = await t.connect(outsider.token);
    so.emit('typing', { friendId: b.id });
    await flush(so, buddy.id);
    await flush(sb, a.id);
    assert.equal(eventsNamed(sb, 'user_typing').length, 1);
  });

  it('records transfer_status from the parties of a transfer', async () => {
    const { a, b, buddy, sa, sb } = await pair('status');
    const initiate = async () => (await t.api('POST', '/transfers/initiate', {
      token: a.token, body: { receiverId: b.id, fileName: 'f.bin', fileSize: 5, fileType: '' },
    })).body.transfer.id;
    const statusOf = (id) => t.store.transferById(id).status;
    const sbuddy = await t.connect(buddy.token);

    const done = await initiate();
    const failed = await initiate();
    const declined = await initiate();
    const untouched = await initiate();
    const sentOnly = await initiate();
    const brokenAfterSending = await initiate();
    const steps = [
      [sb, a.id, done, 'completed'],
      [sa, b.id, done, 'failed'], // a late failure does not undo completion
      [sa, b.id, failed, 'failed'],
      [sb, a.id, declined, 'declined'],
      [sbuddy, a.id, untouched, 'failed'], // not a party of that transfer
      [sa, b.id, untouched, 'transferring'], // not a reported outcome
      [sa, b.id, sentOnly, 'completed'], // sent, but only the receiver knows it arrived
      [sa, b.id, brokenAfterSending, 'completed'],
      [sb, a.id, brokenAfterSending, 'failed'], // the receiver could not save it
    ];
    for (const [socket, target, transferId, status] of steps) socket.emit('transfer_status', { targetUserId: target, transferId, status });
    for (const socket of [sa, sb]) await flush(socket, buddy.id);
    await flush(sbuddy, a.id);
    assert.deepEqual(
      [done, failed, declined, untouched, sentOnly, brokenAfterSending].map(statusOf),
      ['completed', 'failed', 'declined', 'pending', 'transferring', 'failed'],
    );
  });

  it('never records a status that rewrites a transfer\'s outcome', async () => {
    // Every status here is the sender's.
    const { a, b, buddy, sa } = await pair('history');
    const cases = [
      // [status the record has, status reported, status it keeps]
      ['declined', 'completed', 'declined'],
      ['failed', 'completed', 'failed'],
      ['completed', 'failed', 'completed'],
      ['declined', 'failed', 'declined'],
      ['transferring', 'declined', 'transferring'],
      ['transferring', 'completed', 'transferring'], // the sender's word alone does not end it
      ['pending', 'failed', 'failed'],
    ];
    const ids = cases.map(([initial]) => t.store.insertTransfer({
      senderId: a.id, receiverId: b.id, fileName: 'h.bin', fileSize: 1, fileType: '', status: initial,
    }).id);
    cases.forEach(([, reported], i) => sa.emit('transfer_status', { targetUserId: b.id, transferId: ids[i], status: reported }));
    await flush(sa, buddy.id);
    assert.deepEqual(ids.map((id) => t.store.transferById(id).status), cases.map(([, , kept]) => kept));
  });

  it('disconnects the connections of a token when it is logged out', async () => {
    const user = await t.register('leaver');
    const other = await t.api('POST', '/auth/login', { body: { email: user.email, password: user.password } });
    const s1 = await t.connect(user.token);
    const s2 = await t.connect(other.body.token);
    const gone = new Promise((resolve) => s1.once('disconnect', resolve));
    await t.api('POST', '/auth/logout', { token: user.token });
    assert.equal(await gone, 'io server disconnect');
    assert.equal(s2.connected, true, 'the other sign-in keeps its connection');
  });
});

describe('realtime heartbeat settings', () => {
  it('uses the ping interval given to the service', async () => {
    const t = await startService({ pingInterval: 200, pingTimeout: 200 });
    try {
      const user = await t.register('pinger');
      const socket = await t.connect(user.token);
      const pinged = new Promise((resolve) => socket.io.engine.once('ping', resolve));
      await pinged;
      assert.equal(socket.connected, true);
    } finally {
      await t.stop();
    }
  });
});
