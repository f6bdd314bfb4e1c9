// mmap of devices: the driver's mmap operation maps board memory into the process, where
// the returned pointer aliases the very bytes the driver and the models see.
#include "process.h"
#include "vfs.h"

#include <hw/memory.h>
#include <linux/dma-mapping.h>
#include <linux/kernel.h>
#include <linux/mm.h>
#include <linux/slab.h>

#include <sys/mman.h>

using namespace vboard;

int remap_pfn_range(struct vm_area_struct *vma, unsigned long addr, unsigned long pfn, unsigned long size,
		    pgprot_t prot)
{
	if (addr < vma->vm_start || addr + size > vma->vm_end || addr + size < addr)
		return -EINVAL;
	if ((addr | size) & (PAGE_SIZE - 1))
		return -EINVAL;
	u32 phys = (u32)pfn << PAGE_SHIFT;
	hw::ram *r = hw::find_ram(phys, size);
	if (!r) {
		printk(KERN_ERR "remap_pfn_range: 0x%08x+0x%lx is not board memory\n", phys, size);
		return -EINVAL;
	}
	if (!r->map_alias((void *)addr, phys - r->base(), size))
		return -ENOMEM;
	vma->vm_flags |= VM_IO | VM_PFNMAP | VM_DONTEXPAND | VM_DONTDUMP;
	return 0;
}

int io_remap_pfn_range(struct vm_area_struct *vma, unsigned long addr, unsigned long pfn, unsigned long size,
		       pgprot_t prot)
{
	return remap_pfn_range(vma, addr, pfn, size, prot);
}

struct vm_area_struct *find_vma(struct mm_struct *mm, unsigned long addr)
{
	process *p = process_of_mm(mm);
	if (!p)
		return NULL;
	std::lock_guard<std::mutex> g(p->m);
	for (auto &r : p->ranges)
		if (r.vma && addr >= r.start && addr < r.end)
			return r.vma;
	return NULL;
}

namespace vboard {

void *sys_mmap(process *p, size_t len, int prot, int flags, int fd, long long off)
{
	as_process as(p);
	struct file *f = fd_file(p, fd);
	if (!f)
		return (void *)(intptr_t)-EBADF;
	if (!len || (off & (PAGE_SIZE - 1)))
		return (void *)(intptr_t)-EINVAL;
	if (!f->f_op || !f->f_op->mmap)
		return (void *)(intptr_t)-ENODEV;
	size_t size = PAGE_ALIGN(len);
	// The area is reserved first, inaccessible; the driver's remap makes it memory.
	void *at = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
	if (at == MAP_FAILED)
		return (void *)(intptr_t)-ENOMEM;
	struct vm_area_struct *vma = kzalloc(sizeof(*vma), GFP_KERNEL);
	vma->vm_start = (unsigned long)at;
	vma->vm_end = (unsigned long)at + size;
	vma->vm_mm = &p->mm;
	vma->vm_pgoff = (unsigned long)(off >> PAGE_SHIFT);
	vma->vm_file = f;
	vma->vm_flags = (prot & PROT_READ ? VM_READ : 0) | (prot & PROT_WRITE ? VM_WRITE : 0) |
			(prot & PROT_EXEC ? VM_EXEC : 0) | (flags & MAP_SHARED ? VM_SHARED : 0);
	int ret = f->f_op->mmap(f, vma);
	if (ret) {
		munmap(at, size);
		kfree(vma);
		return (void *)(intptr_t)ret;
	}
	atomic_inc(&f->f_count);
	std::lock_guard<std::mutex> g(p->m);
	p->ranges.push_back({vma->vm_start, vma->vm_end, nullptr, vma});
	return at;
}

int sys_munmap(process *p, void *addr, size_t len)
{
	as_process as(p);
	struct vm_area_struct *vma = nullptr;
	{
		std::lock_guard<std::mutex> g(p->m);
		for (auto it = p->ranges.begin(); it != p->ranges.end(); ++it) {
			if (it->vma && it->start == (uintptr_t)addr) {
				vma = it->vma;
				p->ranges.erase(it);
				break;
			}
		}
	}
	if (!vma)
		return -EINVAL;
	if (vma->vm_ops && vma->vm_ops->close)
		vma->vm_ops->close(vma);
	munmap((void *)vma->vm_start, vma->vm_end - vma->vm_start);
	struct file *f = vma->vm_file;
	if (atomic_dec_and_test(&f->f_count)) {
		if (f->f_op && f->f_op->release)
			f->f_op->release(f->f_inode, f);
		kfree(f);
	}
	kfree(vma);
	return 0;
}

} // namespace vboard

int dma_mmap_coherent(struct device *dev, struct vm_area_struct *vma, void *cpu_addr, dma_addr_t dma_addr,
		      size_t size)
{
	unsigned long user_count = (vma->vm_end - vma->vm_start) >> PAGE_SHIFT;
	unsigned long count = PAGE_ALIGN(size) >> PAGE_SHIFT;
	unsigned long off = vma->vm_pgoff;
	if (off >= count || user_count > count - off)
		return -ENXIO;
	return remap_pfn_range(vma, vma->vm_start, (dma_addr >> PAGE_SHIFT) + off, user_count << PAGE_SHIFT,
			       vma->vm_page_prot);
}

int dma_mmap_writecombine(struct device *dev, struct vm_area_struct *vma, void *cpu_addr, dma_addr_t dma_addr,
			  size_t size)
{
	return dma_mmap_coherent(dev, vma, cpu_addr, dma_addr, size);
}
