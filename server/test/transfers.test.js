'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startService, ISO_MS, UUID } = require('../test-support/helpers');

describe('transfer records', () => {
  let t;
  let sam;
  let tia;
  let stranger;
  before(async () => {
    t = await startService();
    sam = await t.register('sam');
    tia = await t.register('tia');
    stranger = await t.register('stranger');
    await t.befriend(sam, tia);
  });
  after(() => t.stop());

  const initiate = (from, body) => t.api('POST', '/transfers/initiate', { token: from.token, body });
  const file = { fileName: 'report.pdf', fileSize: 1234, fileType: 'application/pdf' };

  it('initiates a pending record between friends', async () => {
    const res = await initiate(sam, { receiverId: tia.id, ...file });
    assert.equal(res.status, 201);
    const { transfer } = res.body;
    assert.deepEqual(Object.keys(transfer), [
      'id', 'senderId', 'receiverId', 'sender', 'receiver', 'fileName', 'fileSize', 'fileType', 'status', 'createdAt',
    ]);
    assert.match(transfer.id, UUID);
    assert.equal(transfer.senderId, sam.id);
    assert.equal(transfer.receiverId, tia.id);
    assert.equal(transfer.sender.username, sam.username);
    assert.equal(transfer.receiver.username, tia.username);
    assert.equal(transfer.sender.email, undefined);
    assert.deepEqual([transfer.fileName, transfer.fileSize, transfer.fileType], [file.fileName, file.fileSize, file.fileType]);
    assert.equal(transfer.status, 'pending');
    assert.match(transfer.createdAt, ISO_MS);
  });

  it('accepts an empty or absent file type', async () => {
    for (const fileType of ['', undefined]) {
      const res = await initiate(sam, { receiverId: tia.id, fileName: 'blob', fileSize: 0, fileType });
      assert.equal(res.status, 201);
      assert.equal(res.body.transfer.fileType, '');
    }
  });

  it('refuses invalid descriptions and receivers who are not friends, and takes the longest names allowed', async () => {
    const cases = [
      [{ ...file, receiverId: stranger.id }, 403],
      [{ ...file, receiverId: sam.id }, 404],
      [{ ...file, receiverId: 'no-such-user' }, 404],
      [{ ...file }, 400],
      [{ ...file, receiverId: tia.id, fileName: '' }, 400],
      [{ ...file, receiverId: tia.id, fileName: '   ' }, 400],
      [{ ...file, receiverId: tia.id, fileName: undefined }, 400],
      [{ ...file, receiverId: tia.id, fileSize: -1 }, 400],
      [{ ...file, receiverId: tia.id, fileSize: 1.5 }, 400],
      [{ ...file, receiverId: tia.id, fileSize: '10' }, 400],
      [{ ...file, receiverId: tia.id, fileType: 7 }, 400],
      [{ ...file, receiverId: tia.id, fileName: 'n'.repeat(1025) }, 400],
      [{ ...file, receiverId: tia.id, fileType: 't'.repeat(256) }, 400],
      [{ ...file, receiverId: tia.id, fileName: 'n'.repeat(1024), fileType: 't'.repeat(255) }, 201],
    ];
    for (const [body, status] of cases) {
      const res = await initiate(sam, body);
      assert.equal(res.status, status, JSON.stringify(body).slice(0, 80));
      if (status !== 201) assert.equal(typeof res.body.error, 'string');
    }
    const tooLong = await t.api('POST', `/chat/${tia.id}/file`, { token: sam.token, body: { fileName: 'n'.repeat(1025), fileSize: 1 } });
    assert.deepEqual([tooLong.status, tooLong.body], [400, { error: 'fileName is too long (at most 1024 characters)' }]);
  });

  it('lists the caller\'s records newest first, for sender and receiver alike', async () => {
    const uma = await t.register('uma');
    const vic = await t.register('vic');
    await t.befriend(uma, vic);
    const made = [];
    for (const [from, to, name] of [[uma, vic, 'a.txt'], [vic, uma, 'b.txt'], [uma, vic, 'c.txt']]) {
      made.push((await initiate(from, { receiverId: to.id, fileName: name, fileSize: 1, fileType: 'text/plain' })).body.transfer);
    }
    const expected = made.map((r) => r.id).reverse();
    for (const who of [uma, vic]) {
      const res = await t.api('GET', '/transfers', { token: who.token });
      assert.deepEqual(res.body.transfers.map((r) => r.id), expected);
    }
    const outsider = await t.api('GET', '/transfers', { token: stranger.token });
    assert.deepEqual(outsider.body.transfers, []);
  });

  it('applies limit with a default of 50, clamped to 1..500', async () => {
    const wes = await t.register('wes');
    const xia = await t.register('xia');
    await t.befriend(wes, xia);
    for (let i = 0; i < 60; i += 1) {
      t.store.insertTransfer({ senderId: wes.id, receiverId: xia.id, fileName: `f${i}`, fileSize: i, fileType: '' });
    }
    const cases = [['', 50], ['?limit=7', 7], ['?limit=0', 1], ['?limit=-3', 1], ['?limit=500', 60], ['?limit=100000', 60]];
    for (const [query, count] of cases) {
      const res = await t.api('GET', `/transfers${query}`, { token: wes.token });
      assert.equal(res.status, 200, query);
      assert.equal(res.body.transfers.length, count, query);
    }
    assert.equal(
      (await t.api('GET', '/transfers?limit=7', { token: wes.token })).body.transfers[0].fileName,
      'f59',
      'records created in the same millisecond still come newest first',
    );
    for (const query of ['?limit=abc', '?limit=2.5']) {
      assert.equal((await t.api('GET', `/transfers${query}`, { token: wes.token })).status, 400, query);
    }
  });

  it('lets only the two parties change the status', async () => {
    const { transfer } = (await initiate(sam, { receiverId: tia.id, ...file })).body;
    const patch = (who, status, id = transfer.id) => t.api('PATCH', `/transfers/${id}`, { token: who.token, body: { status } });
    const cases = [
      [stranger, 'failed', undefined, 403],
      [sam, 'done', undefined, 400],
      [sam, undefined, undefined, 400],
      [sam, 'failed', 'no-such-transfer', 404],
      [tia, 'transferring', undefined, 200],
      // Every byte went out, which is not yet a saved file: the receiver has the last word.
      [sam, 'completed', undefined, 200, 'transferring'],
      [tia, 'failed', undefined, 200],
      [tia, 'completed', undefined, 409], // failed stays failed
    ];
    for (const [who, status, id, code, recorded = status] of cases) {
      const res = await patch(who, status, id);
      assert.equal(res.status, code, `${who.username} ${status} ${id}`);
      if (code === 200) assert.equal(res.body.transfer.status, recorded, `${who.username} ${status}`);
    }
    const latest = (await t.api('GET', '/transfers?limit=1', { token: sam.token })).body.transfers[0];
    assert.equal(latest.id, transfer.id);
    assert.equal(latest.status, 'failed');
  });

  it('moves a status only forward, and keeps an outcome once reached', async () => {
    const cases = [
      // [status the record has, status asked for, HTTP status]
      ['pending', 'transferring', 200],
      ['pending', 'declined', 200],
      ['pending', 'failed', 200],
      ['transferring', 'completed', 200],
      ['transferring', 'failed', 200],
      ['completed', 'completed', 200], // both sides report the same outcome
      ['transferring', 'pending', 409],
      ['transferring', 'declined', 409],
      ['declined', 'completed', 409],
      ['declined', 'pending', 409],
      ['failed', 'pending', 409],
      ['failed', 'transferring', 409],
      ['completed', 'failed', 409],
    ];
    for (const [from, to, code] of cases) {
      const row = t.store.insertTransfer({ senderId: sam.id, receiverId: tia.id, ...file, status: from });
      const res = await t.api('PATCH', `/transfers/${row.id}`, { token: tia.token, body: { status: to } });
      assert.equal(res.status, code, `${from} -> ${to}`);
      assert.equal(t.store.transferById(row.id).status, code === 200 ? to : from, `${from} -> ${to}`);
    }
    const refused = await t.api('PATCH', `/transfers/${t.store.insertTransfer({
      senderId: sam.id, receiverId: tia.id, ...file, status: 'declined',
    }).id}`, { token: sam.token, body: { status: 'completed' } });
    assert.deepEqual(refused.body, { error: 'This transfer is already declined' });
  });
});
